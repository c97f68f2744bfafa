// The owner-drawn list box, radio groups, placement and the web-address opener.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/ui/ListBox.h"
#include "platform/ui/Wnd.h"

// Builds dialogs from one in-memory template and checks list drawing, radio exchange and placement
// through the window classes, while LeakSanitizer ignores leaks whose stack runs through
// fontconfig. The suite registers the template once and each test fixes the screen size, so
// expected coordinates don't depend on the real display. A test creates its own dialog, whose data
// exchange attaches the recording list and loads the radio index, then drives it and destroys it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

enum { IDD_LIST = 9101 };
enum { IDC_A = 1001, IDC_B = 1002, IDC_C = 1003, IDC_D = 1004, IDC_LIST = 1005 };

// Order matters: DDX_Radio walks the children from IDC_A and stops at the next WS_GROUP, so IDC_A
// to IDC_C give indexes 0 to 2 and IDC_D ends the group.
const ui::DialogItem kItems[] = {
    {IDC_A, ui::ItemButton, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 1, 2, 39, 10, "一"},
    {IDC_B, ui::ItemButton, WS_VISIBLE | BS_AUTORADIOBUTTON, 45, 2, 37, 10, "二"},
    {IDC_C, ui::ItemButton, WS_VISIBLE | BS_AUTORADIOBUTTON, 85, 2, 37, 10, "三"},
    {IDC_D, ui::ItemButton, WS_VISIBLE | WS_GROUP | BS_AUTOCHECKBOX, 1, 200, 37, 10, "別"},
    {IDC_LIST, ui::ItemListBox,
     WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
         LBS_DISABLENOSCROLL | LBS_NOSEL,
     0, 13, 122, 100, ""},
};
const ui::DialogTemplate kTemplates[] = {
    {IDD_LIST, WS_POPUP | WS_SYSMENU, 0, 0, 123, 220, "一覧", "ＭＳ Ｐゴシック", 9, kItems, 5},
};

// Records every item its DrawItem is asked for.
class RecordingList : public CListBox {
public:
    std::vector<std::pair<UINT, ULONG_PTR>> drawn;
    std::vector<RECT> rects;
    // Records without painting or calling the base class, so a test sees just the items the list
    // asked to have drawn.
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        drawn.emplace_back(item->itemID, item->itemData);
        rects.push_back(item->rcItem);
    }
};

class ListDialog : public CDialog {
public:
    ListDialog() : CDialog(IDD_LIST) {}
    RecordingList list;
    int radio = 0;
    // The exchange attaches list to the template's control, so list is usable only once Create has
    // run.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_LIST, list);
        DDX_Radio(dx, IDC_A, radio);
    }
};

class WndExtrasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::InitializeWindowLayer();
        ui::RegisterDialogTemplates(kTemplates, 1);
    }
    // The work area is 30 pixels shorter than the screen, so centring on the wrong one shows: a
    // height of 190 gives top 402 on the work area but 417 on the screen.
    void SetUp() override { ui::SetScreenForTest(RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 994}); }
};

TEST_F(WndExtrasTest, OwnerDrawnListPaintsTheVisibleItemsWithTheirDataThroughDrawItem) {
    ListDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_LIST));
    for (int i = 0; i < 40; ++i) {
        CString s;
        s.Format("項目%d", i);
        ASSERT_EQ(dlg.list.AddString(s), i);
        dlg.list.SetItemData(i, 100 + i);
    }
    dlg.list.SetItemHeight(0, 14);
    EXPECT_EQ(dlg.list.GetCount(), 40);
    EXPECT_EQ(dlg.list.GetItemData(3), 103u);
    // Index 40 is one past the last item.
    EXPECT_EQ(dlg.list.GetItemData(40), static_cast<DWORD_PTR>(LB_ERR));
    CString t;
    dlg.list.GetText(2, t);
    EXPECT_STREQ(t, "項目2");

    dlg.ShowWindow(SW_SHOW);
    dlg.list.SetTopIndex(5);
    ui::ProcessEventsUntil([] { return false; }, 50);
    // Drops the items recorded by earlier paints, so front() is the first item of the repaint
    // forced below.
    dlg.list.drawn.clear();
    dlg.list.Invalidate();
    dlg.list.UpdateWindow();
    ASSERT_FALSE(dlg.list.drawn.empty());
    // From the top item down, one item height apart, each with its own data.
    EXPECT_EQ(dlg.list.drawn.front().first, 5u);
    for (size_t i = 0; i < dlg.list.drawn.size(); ++i) {
        EXPECT_EQ(dlg.list.drawn[i].first, 5u + i);
        EXPECT_EQ(dlg.list.drawn[i].second, 105u + i);
        EXPECT_EQ(dlg.list.rects[i].top, static_cast<LONG>(14 * i));
        EXPECT_EQ(dlg.list.rects[i].bottom - dlg.list.rects[i].top, 14);
    }
    // Only what fits is drawn.
    EXPECT_LE(static_cast<int>(dlg.list.drawn.size()) * 14, dlg.list.GetWidget()->height() + 14);

    dlg.list.ResetContent();
    EXPECT_EQ(dlg.list.GetCount(), 0);
    EXPECT_EQ(dlg.list.GetTopIndex(), 0);
    dlg.DestroyWindow();
}

TEST_F(WndExtrasTest, RadioGroupExchangesTheIndexOfTheCheckedButtonUpToTheNextGroup) {
    ListDialog dlg;
    // Set before Create, whose initial exchange loads it into the buttons and checks the third.
    dlg.radio = 2;
    ASSERT_TRUE(dlg.Create(IDD_LIST));
    auto checked = [&](int id) { return static_cast<int>(dlg.GetDlgItem(id)->SendMessage(BM_GETCHECK)); };
    EXPECT_EQ(checked(IDC_C), BST_CHECKED);
    EXPECT_EQ(checked(IDC_A), BST_UNCHECKED);
    // The check box after the group is not part of it.
    dlg.GetDlgItem(IDC_D)->SendMessage(BM_SETCHECK, BST_CHECKED);
    dlg.GetDlgItem(IDC_B)->SendMessage(BM_CLICK);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.radio, 1);
    // No button has index -1, so loading it unchecks the whole group, which DDX_Radio manages by
    // lifting auto-exclusivity around each change.
    dlg.radio = -1;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(checked(IDC_A) + checked(IDC_B) + checked(IDC_C), 0);
    // Saving starts from -1 and keeps it when no button is checked.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.radio, -1);
    dlg.DestroyWindow();
}

TEST_F(WndExtrasTest, CenterWindowWithoutVisibleOwnerCentresOnTheWorkArea) {
    ListDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_LIST));
    // With this size the expected corner is x = 640 - 150 = 490 and y = 497 - 95 = 402.
    dlg.SetWindowPos(nullptr, 0, 0, 300, 190, SWP_NOMOVE | SWP_NOZORDER);
    dlg.CenterWindow();
    RECT r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.left, (1280 - 300) / 2);
    EXPECT_EQ(r.top, 994 / 2 - 190 / 2);
    // SWP_NOZORDER is left out so that the insert-after window counts; the hidden dialog must stay
    // hidden when its flags change.
    dlg.SetWindowPos(&CWnd::TopMost(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(dlg.GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

}  // namespace
