/*
 * Drives the answer box with real key and input method events and checks the text, the caret and
 * what reaches the main window. The fixture creates the box as a child of a recording main window
 * and empties the record before each test. Posted messages arrive only when the event queue runs,
 * so counts are taken through Changes, which drains it first. Caret positions read from the box
 * are CP932 bytes, while those of the Qt line edit count UTF-16 units.
 */
#include "app/AnswerDlg.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "app/CaptionUiTestUtil.h"

namespace {

using captiontest::CaptionUiTest;
using captiontest::Drain;
using captiontest::Posted;

class AnswerBox : public CaptionUiTest {
protected:
    void SetUp() override {
        CaptionUiTest::SetUp();
        ASSERT_TRUE(box.Create(IDD_ANSWER, &main));
        // The size matters little to the text tests, but the box must be visible for the tests
        // that check it stays so.
        box.SetWindowPos(nullptr, 353, 306, 176, 16, SWP_NOZORDER | SWP_SHOWWINDOW);
        edit = qobject_cast<QLineEdit*>(box.GetEdit().GetWidget());
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        Drain();
        // Creating and focusing the box may post messages of its own; the tests count from here.
        main.messages.clear();
    }
    void TearDown() override {
        // The box goes before the base class destroys the main window, its parent.
        box.DestroyWindow();
        CaptionUiTest::TearDown();
    }
    // Gives the total since messages was last cleared, not since the last call.
    int Changes() {
        Drain();
        return main.Count(WM_ANSWER_CHANGED);
    }
    CAnswerDlg box;
    QLineEdit* edit = nullptr;
};

TEST_F(AnswerBox, OneReportForEveryChangeAndNoneForTheSameText) {
    QTest::keyClicks(edit, "abc");
    // One report for each letter, although an edit can send both EN_UPDATE and EN_CHANGE for it.
    EXPECT_EQ(Changes(), 3);
    EXPECT_EQ(box.GetAnswerText(), "abc");

    main.messages.clear();
    box.SetAnswerText("abc");  // what is already shown
    EXPECT_EQ(Changes(), 0);
    box.SetAnswerText("あき");
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(box.GetAnswerText(), "あき");
    for (const Posted& p : main.messages)
        if (p.message == WM_ANSWER_CHANGED) {
            EXPECT_EQ(p.wParam, 0u);
            EXPECT_EQ(p.lParam, 0);
        }

    // Set with voicing marks: composed first, so the shown "あが" is no change.
    box.SetAnswerText("あが");
    // The report for "あが" is delivered and cleared, so that only the next call is counted.
    Drain();
    main.messages.clear();
    box.SetAnswerText("あか゛");
    EXPECT_EQ(Changes(), 0);
    EXPECT_EQ(box.GetAnswerText(), "あが");

    // A Backspace is a change too; one at position 0 is not.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(box.GetAnswerText(), "あ");
    main.messages.clear();
    // At position 0 a Backspace has nothing to delete, so the text stays "あ" and no report
    // follows.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(AnswerBox, SetTextPutsTheCaretAtTheEnd) {
    box.SetAnswerText("ほ゛か゛");
    EXPECT_EQ(box.GetAnswerText(), "ぼが");
    int s = -1, e = -1;
    box.GetEdit().GetSel(s, e);
    // Two composed kana of two bytes each put the end at 4; the text passed in had 8 bytes.
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 4);
}

// Text still being composed by the input method is not part of the edit's text. The commit then
// brings two kana in one step and so gives one report, not two.
TEST_F(AnswerBox, OnlyCommittedInputCounts) {
    {
        QInputMethodEvent preedit(QStringLiteral(u"か"), {});
        QApplication::sendEvent(edit, &preedit);
    }
    EXPECT_EQ(Changes(), 0);
    EXPECT_EQ(box.GetAnswerText(), "");
    {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral(u"かき"));
        QApplication::sendEvent(edit, &commit);
    }
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(box.GetAnswerText(), "かき");
}

TEST_F(AnswerBox, ComposeInEditKeepsTheCaret) {
    // The caret moves back by the bytes lost before it, and from between a kana and its mark it
    // goes to the front of the composed kana. In "ほ゛か゛" byte 6 lies between か and its mark: the
    // first pair shrinks to 2 bytes, so the caret ends at 2, before が.
    struct Case {
        const char* text;
        int caret;  // bytes
        const char* composed;
        int after;
    } cases[] = {
        {"か゛", 4, "が", 2},
        {"か゛", 2, "が", 0},
        {"あか゛い", 8, "あがい", 6},
        {"ほ゛か゛", 6, "ぼが", 2},
        {"はは", 2, "はは", 2},
    };
    for (const Case& c : cases) {
        box.GetEdit().SetWindowText(c.text);
        box.GetEdit().SetSel(c.caret, c.caret);
        box.ComposeInEdit();
        EXPECT_EQ(box.GetAnswerText(), c.composed) << c.text;
        int s = -1, e = -1;
        box.GetEdit().GetSel(s, e);
        EXPECT_EQ(s, c.after) << c.text;
        EXPECT_EQ(e, c.after) << c.text;
    }
    // Typed on the keyboard: か, then the mark, then composition by the scene.
    box.SetAnswerText("");
    for (char16_t ch : {u'か', u'゛'}) {
        // Key code 0 with a text makes the line edit insert the character itself, as no key name
        // stands for kana.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(box.GetAnswerText(), "か゛");
    box.ComposeInEdit();
    EXPECT_EQ(box.GetAnswerText(), "が");
    // One UTF-16 unit here, where GetSel would give 2 bytes.
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(AnswerBox, KeysReachTheMainWindowAndEnterOrEscapeCloseNothing) {
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_A);
    Drain();
    std::vector<WPARAM> keys;
    for (const Posted& p : main.messages)
        if (p.message == WM_KEYDOWN) keys.push_back(p.wParam);
    // The messages carry key codes in the order pressed, hence 'A', while the text typed is "a".
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE, 'A'}));
    EXPECT_TRUE(box.m_hWnd != nullptr);
    EXPECT_TRUE(box.IsWindowVisible());
    EXPECT_TRUE(main.IsWindowVisible());
    // The swallowed commands themselves.
    EXPECT_TRUE(box.OnCommand(IDOK, 0));
    EXPECT_TRUE(box.OnCommand(IDCANCEL, 0));
    EXPECT_TRUE(box.IsWindowVisible());
    EXPECT_EQ(box.GetAnswerText(), "a");
}

TEST_F(AnswerBox, HostOperationsPlaceFillAndEditTheBox) {
    IAnswerBox& host = box;  // as the host reaches it
    host.HideBox();
    EXPECT_FALSE(box.IsWindowVisible());
    host.MoveBox(40, 60, 176, 16);
    EXPECT_TRUE(box.IsWindowVisible());
    RECT r, e;
    box.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates; each rectangle is converted to its parent's client
    // area before comparing.
    main.ScreenToClient(&r);
    box.GetEdit().GetWindowRect(&e);
    box.ScreenToClient(&e);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 176);
    EXPECT_EQ(r.bottom - r.top, 16);
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.top, 0);
    EXPECT_EQ(e.right - e.left, 176);
    EXPECT_EQ(e.bottom - e.top, 16);

    // The on-screen keyboard's insertion replaces the selection, undoably.
    host.SetAnswerText("あいう");
    // Bytes 2 to 4 are い. The four bytes put in its place end at 6, where the caret is expected.
    host.SetSel(2, 4);
    host.ReplaceSel("か゛");
    EXPECT_EQ(host.GetAnswerText(), "あか゛う");
    int s = -1, t = -1;
    host.GetSel(s, t);
    EXPECT_EQ(s, 6);
    EXPECT_EQ(t, 6);
    host.ComposeInEdit();
    EXPECT_EQ(host.GetAnswerText(), "あがう");
    host.GetSel(s, t);
    // Composition takes two bytes from before the caret, from 6 to 4.
    EXPECT_EQ(s, 4);
    Drain();
    main.messages.clear();
    host.SetSel(6, 6);
    host.ReplaceSel("え");
    EXPECT_EQ(Changes(), 1);
    // Undo takes back only the inserted え, because ReplaceSel uses the line edit's own insertion.
    edit->undo();
    EXPECT_EQ(host.GetAnswerText(), "あがう");
    host.RedrawEdit();
}

}  // namespace
