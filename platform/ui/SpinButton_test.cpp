/*
 * Runs the up-down control and the integer exchange in a real dialog built from a small template
 * with an edit and its spin buddy. The dialog records the UDN_DELTAPOS questions and can refuse
 * them, which lets a test see both sides of a step. The template is registered once for the suite,
 * before the first dialog is created.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/WinApp.h"

namespace {

enum { IDD_SPIN = 9101, IDC_NUMBER = 1001, IDC_SPIN = 1002 };

const ui::DialogItem kItems[] = {
    {IDC_NUMBER, ui::ItemEdit, WS_VISIBLE | WS_TABSTOP | ES_NUMBER, 10, 10, 40, 14, ""},
    {IDC_SPIN, ui::ItemUpDown, WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 40, 10, 9,
     14, ""},
};
const ui::DialogTemplate kTemplate = {
    IDD_SPIN, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 120, 60, "数", "ＭＳ Ｐゴシック", 9, kItems, 2};

class SpinDialog : public CDialog {
public:
    SpinDialog() : CDialog(IDD_SPIN) {}
    CSpinButtonCtrl spin;
    // A starting value that a refused exchange must leave as it is.
    int value = 7;
    bool refuse = false;
    std::vector<NMUPDOWN> asked;
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_SPIN, spin);
        DDX_Text(dx, IDC_NUMBER, value);
    }
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message == WM_NOTIFY) {
            auto* nm = reinterpret_cast<NMUPDOWN*>(l);
            // Stored as a copy, because the pointer leads to a local variable of Step that is gone
            // once the step ends.
            if (nm->hdr.code == UDN_DELTAPOS) asked.push_back(*nm);
            return refuse ? 1 : 0;
        }
        return CDialog::WindowProc(message, w, l);
    }
    CString Text() {
        CString t;
        GetDlgItem(IDC_NUMBER)->GetWindowText(t);
        return t;
    }
};

class SpinButton : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::InitializeWindowLayer();
        ui::RegisterDialogTemplates(&kTemplate, 1);
    }
};

TEST_F(SpinButton, StepsWithinItsRangeAsTheParentAllows) {
    SpinDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_SPIN));
    EXPECT_EQ(dlg.GetDlgItem(IDC_NUMBER), dlg.spin.GetBuddy());
    dlg.spin.SetRange32(1, 100);
    dlg.spin.SetPos32(99);
    EXPECT_STREQ(dlg.Text(), "99");
    EXPECT_TRUE(dlg.spin.Step(1));
    EXPECT_STREQ(dlg.Text(), "100");
    // Step asks the parent before it clamps, so this step at the limit is still recorded and the
    // count below is two.
    EXPECT_FALSE(dlg.spin.Step(1));  // at the top
    ASSERT_EQ(2u, dlg.asked.size());
    EXPECT_EQ(99, dlg.asked[0].iPos);
    EXPECT_EQ(1, dlg.asked[0].iDelta);
    EXPECT_EQ(IDC_SPIN, static_cast<int>(dlg.asked[0].hdr.idFrom));
    dlg.refuse = true;
    EXPECT_FALSE(dlg.spin.Step(-1));
    EXPECT_STREQ(dlg.Text(), "100");
    dlg.refuse = false;
    // The position follows what is typed into the buddy.
    dlg.GetDlgItem(IDC_NUMBER)->SetWindowText("40");
    // No step has run since the text changed; GetPos32 itself parses "40" from the edit.
    EXPECT_EQ(40, dlg.spin.GetPos32());
    dlg.ShowWindow(SW_SHOW);
    // The key is sent to the edit, not to the arrows. The control's event filter catches it and
    // steps down from the typed 40 to 39.
    QTest::keyClick(dlg.GetDlgItem(IDC_NUMBER)->GetWidget(), Qt::Key_Down);
    EXPECT_STREQ(dlg.Text(), "39");
    // The arrows sit on the buddy's right edge.
    QRect edit = dlg.GetDlgItem(IDC_NUMBER)->GetWidget()->geometry();
    QRect arrows = dlg.spin.GetWidget()->geometry();
    // right() is the edit's last pixel, so the arrows begin exactly one pixel after it, with
    // neither gap nor overlap.
    EXPECT_EQ(edit.right() + 1, arrows.left());
    dlg.DestroyWindow();
}

TEST_F(SpinButton, AnIntegerOutsideIntIsRefused) {
    struct Case {
        const char* text;
        bool ok;
        // The member's value after the exchange. 4294967297 is 2^32 + 1 and would turn into 1 if
        // it were cut to 32 bits; 7 shows that nothing was written.
        int value;
    } cases[] = {
        {"4294967297", false, 7}, {"2147483648", false, 7}, {"2147483647", true, 2147483647},
        {"", false, 7},          {"12", true, 12},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that value starts at 7 again and no earlier result can
        // pass for this one.
        SpinDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_SPIN));
        dlg.GetDlgItem(IDC_NUMBER)->SetWindowText(c.text);
        QString shown;
        // Set up before UpdateData, because a message box blocks inside that call; the timer fires
        // in the box's own event loop, reads its text and closes it.
        QTimer::singleShot(20, qApp, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        EXPECT_EQ(c.ok, dlg.UpdateData(TRUE) != FALSE) << c.text;
        EXPECT_EQ(c.value, dlg.value) << c.text;
        if (!c.ok) {
            EXPECT_EQ(u"整数を入力してください。"_qs, shown) << c.text;
        }
        dlg.DestroyWindow();
    }
}

}  // namespace
