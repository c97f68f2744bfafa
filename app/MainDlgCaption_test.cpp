/*
 * Tests the caption band of the main window by sending it hit tests, activation changes and
 * clicks, then checking flags, stored settings and pixels. The fixture creates a reduced main
 * window for each test, in a configuration folder of its own. Clicks are made by calling
 * OnLButtonUp at the centre of a button's rectangle, so they depend on DrawFrame having stored the
 * rectangles first. Destroying the window runs the real Shutdown, which is why the fixture clears
 * the stop request afterwards.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Caption.h"
#include "app/MainDlg.h"
#include "platform/crt/Crt.h"
#include "platform/registry/TestConfigHome.h"
#include "platform/resources/ResourceBitmap.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "res/Assets.h"
#include "res/Dialogs.h"
#include "util/Registry.h"

// fontconfig keeps its configuration in global caches that are never freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Must name the key under which the host's options are saved, or Stored would find nothing after a
// toggle.
const char kKey[] = "HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Kasumino";

// The main window with only its caption: no host start, no child windows.
class CaptionOnlyMain : public CMainDlg {
public:
    // Skips CMainDlg's version, so no splash, timer or game thread starts. The fixed size of 984
    // by 628 is what the expected coordinates in the tests rest on.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_strTitle = "霞野（彩遊シリーズ）version 1.0";
        SetWindowPos(nullptr, 40, 30, 984, 628, SWP_NOZORDER);
        GetClientRect(&m_rcClient);
        DrawFrame();
        return TRUE;
    }
};

class MainCaption : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::InitializeWindowLayer();
        RegisterAssetResources();
        RegisterDialogResources();
    }
    void SetUp() override {
        ASSERT_TRUE(home.Ok());
        dlg = std::make_unique<CaptionOnlyMain>();
        ASSERT_TRUE(dlg->Create(IDD_MAIN));
        dlg->ShowWindow(SW_SHOW);
        dlg->GetWindowRect(&window);
    }
    void TearDown() override {
        // The closing test may already have ended the window, so it is destroyed only if it still
        // exists.
        if (dlg->m_hWnd) dlg->DestroyWindow();
        dlg.reset();
        // Shutdown raised the stop request, which does not belong to the window and would
        // otherwise carry over into the next test.
        crt::ClearStopRequest();
    }
    COLORREF Pixel(int x, int y) {
        CWindowDC dc(dlg.get());
        return dc.GetPixel(x, y);
    }
    // Whether the cell at rect shows the sheet's cell (column, row).
    bool ShowsCell(const RECT& rect, int column, int row) {
        HBITMAP sheet = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_CAPTION_BUTTONS));
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, sheet);
        CWindowDC dc(dlg.get());
        bool same = true;
        // Column and row are pixel offsets into the sheet, not cell numbers. Both loops stop at
        // the first pixel that differs.
        for (int y = 0; y < CAPTION_CELL_H && same; ++y)
            for (int x = 0; x < CAPTION_CELL_W && same; ++x)
                same = dc.GetPixel(rect.left + x, rect.top + y) == GetPixel(mem, column + x, row + y);
        // The sheet must be out of the device context before it can be deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(sheet);
        return same;
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static bool Stored(const char* name, DWORD* value) {
        CRegistry reg(kKey);
        // False means that the value could not be read, which the tests take as never saved.
        return reg.ReadDword("", name, value) != FALSE;
    }

    TestConfigHome home;
    std::unique_ptr<CaptionOnlyMain> dlg;
    RECT window{};
};

TEST_F(MainCaption, RectanglesFollowTheRightEdgeAndTheHitTestUsesThem) {
    // For a width of 984, the close button starts 21 pixels from the right edge, at 963. The last
    // button starts at 819, which is 144 pixels further left, or eight steps of 18.
    const RECT close{963, 6, 979, 20}, harai{819, 6, 835, 20}, icon{6, 5, 21, 21};
    EXPECT_TRUE(EqualRect(&dlg->m_rcClose, &close));
    EXPECT_TRUE(EqualRect(&dlg->m_rcHarai, &harai));
    EXPECT_TRUE(EqualRect(&dlg->m_rcIcon, &icon));
    // The band covers rows 0 to 25, so y = 25 is still caption and y = 26 is client area. At x =
    // 980 the point is just past the close button, which ends at 979, and so counts as caption
    // again.
    struct Case {
        POINT p;  // relative to the window
        LRESULT hit;
    } cases[] = {
        {{10, 10}, HTMENU}, {{970, 10}, HTCLIENT}, {{950, 10}, HTCLIENT},  // the unnamed cell too
        {{500, 10}, HTCAPTION}, {{500, 25}, HTCAPTION}, {{500, 26}, HTCLIENT}, {{980, 12}, HTCAPTION},
    };
    // The message carries screen coordinates, so the window's position is added to each point.
    for (const Case& c : cases)
        EXPECT_EQ(dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + c.p.x, window.top + c.p.y)), c.hit)
            << c.p.x << "," << c.p.y;
}

TEST_F(MainCaption, ActivationChangesTheLook) {
    // Switched on so that one button is pressed: its cell is expected at row 14 when active and at
    // 28 + 14 = 42 when inactive.
    dlg->m_host.Options().Set(OPTION_MUSIC, TRUE);
    struct Look {
        BOOL active;
        COLORREF band, border;
        int row;  // of the released cells; pressed ones are 14 below
    } looks[] = {{TRUE, 0x000000, 0x808080, 0}, {FALSE, 0x808080, 0xAAAAAA, 28}, {TRUE, 0x000000, 0x808080, 0}};
    // The last entry repeats the first, to show that the active look comes back after an inactive
    // one.
    for (const Look& l : looks) {
        dlg->OnNcActivate(l.active);
        EXPECT_EQ(dlg->m_bActive, l.active);
        EXPECT_EQ(Pixel(500, 12), l.band);
        EXPECT_EQ(Pixel(500, 0), l.border);
        EXPECT_EQ(Pixel(0, 300), l.border);
        EXPECT_EQ(Pixel(983, 300), l.border);
        EXPECT_TRUE(ShowsCell(dlg->m_rcMusic, 112, l.row + 14));
        EXPECT_TRUE(ShowsCell(dlg->m_rcClose, 0, l.row));
        EXPECT_TRUE(ShowsCell(dlg->m_rcDecor, 16, l.row));
    }
}

TEST_F(MainCaption, TogglesFlipSaveAndRepaintAtOnce) {
    dlg->OnNcActivate(TRUE);
    struct Case {
        RECT CMainDlg::*rect;
        GameOption option;
        const char* name;
        int column;
    } cases[] = {
        {&CMainDlg::m_rcVoice, OPTION_SPEEK, "bSpeek", 80},
        {&CMainDlg::m_rcGraphic, OPTION_GRAPHIC, "bGraphic", 96},
        {&CMainDlg::m_rcMusic, OPTION_MUSIC, "bMusic", 112},
        {&CMainDlg::m_rcHarai, OPTION_HARAI, "bHarai", 128},
    };
    for (const Case& c : cases) {
        CGameOptions& options = dlg->m_host.Options();
        const RECT& rect = (*dlg).*c.rect;
        const BOOL before = options.Get(c.option);
        // Two clicks per button: the first flips the option and the second restores it, so each
        // case leaves the option as it found it.
        for (BOOL expected : {BOOL(!before), before}) {
            dlg->OnLButtonUp(0, CPoint(Centre(rect)));
            EXPECT_EQ(options.Get(c.option), expected) << c.name;
            // Neither 0 nor 1, so a read that left it untouched would fail the comparison below.
            DWORD stored = 99;
            ASSERT_TRUE(Stored(c.name, &stored)) << c.name;
            EXPECT_EQ(stored, DWORD(expected)) << c.name;
            EXPECT_TRUE(ShowsCell(rect, c.column, expected ? 14 : 0)) << c.name;
        }
    }
}

TEST_F(MainCaption, ButtonsWithoutSavedStateChangeNoOption) {
    const BOOL speek = dlg->m_host.Options().Get(OPTION_SPEEK), music = dlg->m_host.Options().Get(OPTION_MUSIC);
    // These three places are no option buttons, and the click at (500, 12) hits the bare band.
    for (const RECT* r : {&dlg->m_rcDecor, &dlg->m_rcHelp, &dlg->m_rcIcon}) dlg->OnLButtonUp(0, CPoint(Centre(*r)));
    dlg->OnLButtonUp(0, CPoint(500, 12));
    EXPECT_EQ(dlg->m_host.Options().Get(OPTION_SPEEK), speek);
    EXPECT_EQ(dlg->m_host.Options().Get(OPTION_MUSIC), music);
    DWORD stored;
    // The folder is fresh for each test, so any value found here would have been written by the
    // clicks above.
    for (const char* name : {"bSpeek", "bGraphic", "bMusic", "bHarai"}) EXPECT_FALSE(Stored(name, &stored)) << name;
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->m_nShutdowns, 0);

    // The navigator button only flips its flag and its look.
    dlg->OnNcActivate(TRUE);
    EXPECT_FALSE(dlg->m_bNaviShown);
    // The navigator's window is not created in this fixture, so the flag and the button's cell are
    // what can be checked.
    dlg->OnLButtonUp(0, CPoint(Centre(dlg->m_rcNavi)));
    EXPECT_TRUE(dlg->m_bNaviShown);
    EXPECT_TRUE(ShowsCell(dlg->m_rcNavi, 64, 14));
    dlg->OnLButtonUp(0, CPoint(Centre(dlg->m_rcNavi)));
    EXPECT_FALSE(dlg->m_bNaviShown);
    EXPECT_TRUE(ShowsCell(dlg->m_rcNavi, 64, 0));
}

TEST_F(MainCaption, AFailedWriteKeepsTheChangeForThisRun) {
    // A configuration folder that cannot be made: its parent is a file.
    const std::string blocker = home.Path() + "/file";
    FILE* f = fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The folder would have to lie beneath a plain file, so creating it fails and the save with
    // it.
    setenv("XDG_CONFIG_HOME", (blocker + "/config").c_str(), 1);
    const BOOL before = dlg->m_host.Options().Get(OPTION_HARAI);
    dlg->OnLButtonUp(0, CPoint(Centre(dlg->m_rcHarai)));
    // The option in memory changes even though nothing could be stored.
    EXPECT_NE(dlg->m_host.Options().Get(OPTION_HARAI), before);
    // Points back to the usable folder, so that the lookup below shows the value was not saved
    // there either.
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    DWORD stored;
    EXPECT_FALSE(Stored("bHarai", &stored));
}

TEST_F(MainCaption, HelpOpensTheGuidebookAtThePageRecordedForTheScreen) {
    // The reduced window does not create the guidebook, so this test does it before OpenHelp
    // navigates in it.
    ASSERT_TRUE(dlg->m_dlgGuideBook.Create(dlg.get()));
    struct Case {
        int chapter, page, shownChapter, shownPage;
    } cases[] = {
        {0, 0, 10, 0},   // nothing recorded yet: the general chapter
        {40, 9, 40, 3},  // past the chapter's pages: its last page
        {12, 0, 12, 0},
        {77, 1, 10, 0},  // not a chapter
    };
    // The guidebook stays open between cases, so each click must replace the chapter and page left
    // by the one before.
    for (const Case& c : cases) {
        // OpenHelp reads these two values back. It replaces chapter 77 with the general one, but
        // hands on page 9 of chapter 40 as it is, and the guidebook then shows page 3.
        dlg->m_host.SetHelpPage(c.chapter, c.page);
        dlg->OnLButtonUp(0, CPoint(Centre(dlg->m_rcHelp)));
        EXPECT_TRUE(dlg->m_dlgGuideBook.IsWindowVisible()) << c.chapter;
        EXPECT_EQ(dlg->m_dlgGuideBook.m_nChapter, c.shownChapter) << c.chapter;
        EXPECT_EQ(dlg->m_dlgGuideBook.m_nPage, c.shownPage) << c.chapter;
    }
}

TEST_F(MainCaption, MinimiseAndClose) {
    dlg->OnLButtonUp(0, CPoint(Centre(dlg->m_rcMinimize)));
    EXPECT_TRUE(dlg->IsIconic());
    // Brought back from the minimised state before the close button is tried.
    dlg->ShowWindow(SW_RESTORE);
    crt::SetVirtualTime(true);  // the host's shutdown pauses a second for its sounds
    dlg->OnLButtonUp(0, CPoint(Centre(dlg->m_rcClose)));
    crt::SetVirtualTime(false);
    // Exactly one, even if ending the dialog also reaches OnDestroy, because the count rises only
    // behind Shutdown's guard.
    EXPECT_EQ(dlg->m_nShutdowns, 1);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

}  // namespace
