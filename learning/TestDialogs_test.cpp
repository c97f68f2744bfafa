// The test range and test start dialogs, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <climits>
#include <fstream>

#include "game/GameIds.h"
#include "learning/AnkiStats.h"
#include "learning/TestDialogs.h"
#include "platform/crt/Crt.h"
#include "platform/registry/TestConfigHome.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndInternal.h"
#include "res/Dialogs.h"
#include "util/Registry.h"

namespace {

// Gives each test its own configuration home and a key of the game within it. config must stay
// declared before key, since members are constructed in that order.
class TestDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::InitializeWindowLayer();
        RegisterDialogResources();
    }
    // A stop requested in one test would otherwise still be pending in the next.
    void TearDown() override { crt::ClearStopRequest(); }

    // Runs fn on the dialog that is open next, once its loop runs.
    template <class Dlg>
    static void OnOpen(std::function<void(Dlg&)> fn) {
        // A modal call blocks the test body, so the steps are queued beforehand and run inside the
        // dialog's own loop. The lambda holds a copy of fn, as OnOpen has long returned by then.
        QTimer::singleShot(30, qApp, [fn] {
            Dlg* dlg = nullptr;
            // Takes the first visible window of the wanted class; the cast gives null for others.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !dlg) dlg = dynamic_cast<Dlg*>(ui::WndOfWidget(w));
            if (!dlg) {
                ADD_FAILURE() << "no dialog open";
                // Without this the modal call could wait forever, and the test would hang instead
                // of failing.
                crt::RequestStop();
                return;
            }
            fn(*dlg);
        });
    }
    // Closes the next message box and keeps its text.
    static void CloseMessage(QString* text, int ms) {
        // The caller's string must live until the timer fires. If no message box is active then,
        // it stays empty, which the tests notice.
        QTimer::singleShot(ms, qApp, [text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *text = box->text();
                box->accept();
            }
        });
    }
    static CString Text(CWnd& dlg, int id) {
        CString t;
        dlg.GetDlgItem(id)->GetWindowText(t);
        return t;
    }
    static void Click(CWnd& dlg, int id) { QTest::mouseClick(dlg.GetDlgItem(id)->GetWidget(), Qt::LeftButton); }

    TestConfigHome config;
    CRegistry key{kOptionsKey};
};

TEST_F(TestDialogs, RangeOffersWhatIsStored) {
    // 0xFFFFFFFF reads as -1 and is clamped to 1, so the end becomes 20. INT_MAX is clamped to 100
    // before 19 is added, and 119 is then cut to 100. A string counts as missing.
    struct Case {
        const char* what;
        std::function<void(CRegistry&)> store;
        int from, to;
    } cases[] = {
        {"nothing", [](CRegistry&) {}, 1, 20},
        {"from 95", [](CRegistry& k) { k.WriteDword("", kTestFromValue, 95); }, 95, 100},
        {"30 and 10",
         [](CRegistry& k) {
             k.WriteDword("", kTestFromValue, 30);
             k.WriteDword("", kTestToValue, 10);
         },
         10, 30},
        {"0xFFFFFFFF", [](CRegistry& k) { k.WriteDword("", kTestFromValue, 0xFFFFFFFFu); }, 1, 20},
        {"INT_MAX", [](CRegistry& k) { k.WriteDword("", kTestFromValue, INT_MAX); }, 100, 100},
        {"a string", [](CRegistry& k) { k.WriteString("", kTestFromValue, "30"); }, 1, 20},
    };
    for (const Case& c : cases) {
        // Both values are removed so that nothing stored by the previous case reaches this one.
        key.DeleteValue("", kTestFromValue);
        key.DeleteValue("", kTestToValue);
        c.store(key);
        CTestRangeDlg dlg(0, 0);
        // Created without a modal loop, which is enough to run OnInitDialog.
        ASSERT_TRUE(dlg.Create(IDD_TESTRANGE));
        EXPECT_EQ(c.from, dlg.m_nFrom) << c.what;
        EXPECT_EQ(c.to, dlg.m_nTo) << c.what;
        CString from;
        from.Format("%d", c.from);
        // Compares the field as well as the member, so a missing UpdateData(FALSE) would show up.
        EXPECT_EQ(from, Text(dlg, IDC_RANGE_FIRST)) << c.what;
        dlg.DestroyWindow();
    }
}

TEST_F(TestDialogs, RangePresetsSpinAndConfirmInOrder) {
    int from = 0, to = 0;
    QString message;
    OnOpen<CTestRangeDlg>([&](CTestRangeDlg& dlg) {
        // Esc and the close command do not end it.
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(dlg.IsWindowVisible());
        Click(dlg, IDC_RANGE_41_60);
        EXPECT_EQ(CString("41"), Text(dlg, IDC_RANGE_FIRST));
        EXPECT_EQ(CString("60"), Text(dlg, IDC_RANGE_LAST));
        // Goes through WM_NOTIFY, so it also shows that the dialog lets the step happen.
        dlg.m_spinLast.Step(1);
        EXPECT_EQ(CString("61"), Text(dlg, IDC_RANGE_LAST));
        // Leaves 70 before 61, so that confirming has to swap them.
        dlg.GetDlgItem(IDC_RANGE_FIRST)->SetWindowText("70");
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(SelectTestRange(0, 0, from, to));
    EXPECT_EQ(61, from);
    EXPECT_EQ(70, to);
    int stored = 0;
    EXPECT_TRUE(key.ReadInt("", kTestFromValue, &stored));
    EXPECT_EQ(61, stored);
    EXPECT_TRUE(key.ReadInt("", kTestToValue, &stored));
    EXPECT_EQ(70, stored);

    // A last poem out of range: the message, then the value clamped.
    OnOpen<CTestRangeDlg>([&](CTestRangeDlg& dlg) {
        dlg.GetDlgItem(IDC_RANGE_LAST)->SetWindowText("150");
        // Queued before the click, because the click does not return while the message box is
        // open.
        CloseMessage(&message, 30);
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(SelectTestRange(0, 0, from, to));
    EXPECT_EQ(u"1 から 100 までの整数を入力してください。"_qs, message);
    // The refused 150 is cut to 100 and the dialog still ends with OK.
    EXPECT_EQ(100, to);
}

TEST_F(TestDialogs, StartOffersTheDefaultPathAndTheLabelTogglesTheBox) {
    int use = 0;
    CString path;
    OnOpen<CTestStartDlg>([&](CTestStartDlg& dlg) {
        // An empty path and an empty registry lead to the default path.
        EXPECT_EQ(DefaultScoreFilePath(), Text(dlg, IDC_TESTSTART_PATH));
        // The option starts at 0, so the path cannot be edited until the label has been clicked.
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TESTSTART_PATH)->IsWindowEnabled());
        Click(dlg, IDC_TESTSTART_SAVE_LABEL);
        EXPECT_EQ(1, dlg.m_chkSave.GetCheck());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_TESTSTART_PATH)->IsWindowEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_TESTSTART_BROWSE)->IsWindowEnabled());
        dlg.GetDlgItem(IDC_TESTSTART_PATH)->SetWindowText("\\tmp\\edited.dat");
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, RunTestStartDialog("三択テストをはじめます。", use, path, 0, 0));
    // Handed back, but nothing stored.
    EXPECT_EQ(1, use);
    EXPECT_EQ(CString("\\tmp\\edited.dat"), path);
    CString stored;
    EXPECT_FALSE(key.ReadString("", kScorePathValue, &stored));
    int flag = 0;
    EXPECT_FALSE(key.ReadInt("", kScoreUseValue, &flag));
    // The ending takes 14 bytes: five two-byte characters and the four of ".dat". Finding it that
    // far from the end shows that nothing follows it.
    EXPECT_EQ(DefaultScoreFilePath().Find("さんの成績.dat"), DefaultScoreFilePath().GetLength() - 14);
}

TEST_F(TestDialogs, StartRefusesAPathThatIsNoScoreFile) {
    const std::string doc = config.Path() + "/doc.txt";
    // Plain text of 10240 bytes, where the image of a score file has 7200.
    std::ofstream(doc) << std::string(10240, 'x');
    // Turns the path into backslash form: the leading slash is replaced by hand, the others by
    // Replace below.
    CString docPath = "\\" + CString(doc.c_str() + 1);
    docPath.Replace("/", "\\");
    int use = 1;
    CString path = docPath;
    QString message;
    OnOpen<CTestStartDlg>([&](CTestStartDlg& dlg) {
        CloseMessage(&message, 30);
        Click(dlg, IDOK);
        // Still open: a good path is taken.
        EXPECT_TRUE(dlg.IsWindowVisible());
        CString fresh = docPath;
        // Names a file that does not exist yet, which is accepted as a place for new scores.
        fresh.Replace("doc.txt", "new.dat");
        dlg.GetDlgItem(IDC_TESTSTART_PATH)->SetWindowText(fresh);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, RunTestStartDialog("決まり字テストをはじめます。", use, path, 0, 0));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(-1, path.Find("new.dat"));
    CString stored;
    EXPECT_TRUE(key.ReadString("", kScorePathValue, &stored));
    // The path handed back and the one in the registry are both the second one, not the refused
    // one.
    EXPECT_EQ(path, stored);
    // The refused file must still hold its old contents.
    std::ifstream in(doc);
    EXPECT_EQ(std::string(10240, 'x'), std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST_F(TestDialogs, AStopEndsBoth) {
    int from = 5, to = 6, use = 0;
    CString path;
    // One request serves both calls: it ends the first dialog and is still pending when the second
    // is started, as nothing clears it before TearDown.
    QTimer::singleShot(30, qApp, [] { crt::RequestStop(); });
    EXPECT_FALSE(SelectTestRange(0, 0, from, to));
    EXPECT_EQ(5, from);
    EXPECT_EQ(IDCANCEL, RunTestStartDialog("x", use, path, 0, 0));
}

}  // namespace
