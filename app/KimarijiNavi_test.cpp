// The kimari-ji navigator: its values as poems leave play, its list and colours,
// its order radios and its reports to the owner.
#include "app/KimarijiNaviDlg.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <functional>

#include "app/CaptionUiTestUtil.h"
#include "app/ToolCaption.h"
#include "game/PoemTable.h"
#include "game/Scene.h"
#include "game/testing/SceneHarness.h"
#include "res/Assets.h"

namespace {

using captiontest::AssetUiTest;
using captiontest::Drain;

// The position of a poem in the list.
int PositionOf(const CKimarijiNaviDlg& navi, int poem) {
    // The list rows follow m_anOrder, so the index found here is also the row; -1 if the poem is
    // not there.
    for (int i = 0; i < CKimarijiNaviDlg::POEMS; ++i)
        if (navi.m_anOrder[i] == poem) return i;
    return -1;
}

int ItemValue(CKimarijiNaviDlg& navi, int poem) {
    // Read from the list rather than from m_anValue, so it also shows that the rows were
    // refreshed.
    return static_cast<int>(navi.m_list.GetItemData(PositionOf(navi, poem)));
}

class KimarijiNaviTest : public AssetUiTest {
protected:
    void SetUp() override {
        AssetUiTest::SetUp();
        ASSERT_TRUE(navi.Create(IDD_NAVIGATOR, &main));
        // Create gives the window its parent, but the reports go to m_pOwner, which the default
        // constructor left null.
        navi.m_pOwner = &main;
    }
    void TearDown() override {
        // Cleared first so that hiding during destruction posts nothing to main.
        navi.m_pOwner = nullptr;
        navi.DestroyWindow();
        AssetUiTest::TearDown();
    }
    void Command(WPARAM w, LPARAM l) { navi.SendMessage(WM_COMMAND, w, l); }
    CKimarijiNaviDlg navi;
};

TEST_F(KimarijiNaviTest, StartsHiddenWithEveryPoemInNumberOrder) {
    EXPECT_FALSE(navi.IsWindowVisible());
    EXPECT_EQ(navi.m_nOrder, 0);
    EXPECT_EQ(navi.m_btnNumber.GetCheck(), BST_CHECKED);
    ASSERT_EQ(navi.m_list.GetCount(), 100);
    EXPECT_EQ(navi.m_list.GetItemHeight(0), 14);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(navi.m_anOrder[i], i + 1);
        CString text;
        navi.m_list.GetText(i, text);
        ASSERT_STREQ(text, PoemTable[i + 1].upperKana);
        EXPECT_TRUE(navi.m_abInPlay[i]);
        EXPECT_GE(ItemValue(navi, i + 1), 1);
    }
    // The list fills the window below the radios.
    RECT list, client;
    navi.m_list.GetWindowRect(&list);
    navi.ScreenToClient(&list);
    navi.GetClientRect(&client);
    EXPECT_EQ(list.left, 2);
    EXPECT_EQ(list.right, client.right - 2);
    EXPECT_EQ(list.bottom, client.bottom - 2);
}

TEST_F(KimarijiNaviTest, ValuesFollowThePoemsLeavingPlay) {
    // Values are one more than the characters needed. Poem 1 shares its first two kana with poem
    // 79, so it needs three and has 4; once 79 has left, two are enough and it drops to 3. Poem 87
    // is told by its first kana alone, so it has 2.
    EXPECT_EQ(ItemValue(navi, 1), 4);
    EXPECT_EQ(ItemValue(navi, 87), 2);
    Command(ID_NAVI_TAKEN, 79);
    EXPECT_EQ(navi.m_anValue[1], 3);
    EXPECT_EQ(ItemValue(navi, 1), 3);
    EXPECT_EQ(ItemValue(navi, 79), 0);
    // Numbers that are not poems change nothing.
    for (LPARAM bad : {0, 101, -5}) {
        Command(ID_NAVI_TAKEN, bad);
        EXPECT_EQ(ItemValue(navi, 1), 3) << bad;
        EXPECT_EQ(std::count(std::begin(navi.m_abInPlay), std::end(navi.m_abInPlay), FALSE), 1) << bad;
    }
    // The last poem in play needs no character.
    for (int n = 1; n <= 100; ++n)
        if (n != 87) {
            Command(ID_NAVI_TAKEN, n);
        }
    EXPECT_EQ(ItemValue(navi, 87), 1);
    for (int n = 1; n <= 100; ++n)
        if (n != 87) {
            ASSERT_EQ(ItemValue(navi, n), 0) << n;
        }
    // A reset brings every poem back.
    Command(ID_NAVI_RESET, 0);
    EXPECT_EQ(ItemValue(navi, 1), 4);
    EXPECT_EQ(ItemValue(navi, 79), 4);
}

TEST_F(KimarijiNaviTest, ReadingOrderSortsByTheKanaAndKeepsEachPoemsValue) {
    Command(ID_NAVI_TAKEN, 79);
    int before[101];
    // Taken while poem 79 is out, so that a value tied to a row instead of a poem would show after
    // sorting.
    for (int n = 1; n <= 100; ++n) before[n] = ItemValue(navi, n);
    navi.m_btnReading.SendMessage(BM_CLICK);
    EXPECT_EQ(navi.m_nOrder, 1);
    ASSERT_EQ(navi.m_list.GetCount(), 100);
    for (int i = 0; i < 100; ++i) {
        CString text;
        navi.m_list.GetText(i, text);
        ASSERT_STREQ(text, PoemTable[navi.m_anOrder[i]].upperKana);
        if (i > 0) {
            // The order is that of the bytes, as strcmp compares them, and the strict comparison
            // also shows that no two upper verses are equal.
            ASSERT_LT(std::strcmp(PoemTable[navi.m_anOrder[i - 1]].upperKana, PoemTable[navi.m_anOrder[i]].upperKana), 0);
        }
    }
    for (int n = 1; n <= 100; ++n) ASSERT_EQ(ItemValue(navi, n), before[n]) << n;
    navi.m_btnNumber.SendMessage(BM_CLICK);
    EXPECT_EQ(navi.m_nOrder, 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(navi.m_anOrder[i], i + 1);
}

// Draws one item of the list into a white picture and reads its colours back.
class ItemPicture {
public:
    ItemPicture() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 200;
        // A negative height puts row 0 at the top; 14 is the item height of the list.
        info.bmiHeader.biHeight = -14;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, 200, 14};
        HBRUSH white = CreateSolidBrush(0xFFFFFF);
        FillRect(m_dc, &all, white);
        DeleteObject(white);
    }
    ~ItemPicture() {
        // The bitmap has to leave the device context before it can be deleted.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // Calls DrawItem directly with a value of the caller's choice; the text still comes from the
    // list, by id.
    void Draw(CListBox& list, UINT id, ULONG_PTR data) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = m_dc;
        dis.rcItem = RECT{0, 0, 200, 14};
        dis.itemData = data;
        list.DrawItem(&dis);
    }
    // The colours of character i's cell, white left out.
    std::set<COLORREF> Colours(int i) {
        std::set<COLORREF> c;
        // DrawItem starts at 8 and steps by 12, so character 3 is looked for from x = 44 to 55.
        for (int y = 0; y < 14; ++y)
            for (int x = 8 + 12 * i; x < 8 + 12 * i + 12 && x < 200; ++x) {
                COLORREF p = GetPixel(m_dc, x, y);
                if (p != 0xFFFFFF) c.insert(p);
            }
        return c;
    }
    bool Blank() {
        // Fifteen cells reach from 8 to 187, past the 13 that DrawItem may fill.
        for (int i = 0; i < 15; ++i)
            if (!Colours(i).empty()) return false;
        return true;
    }

private:
    HBITMAP m_bitmap = nullptr;
    void* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Glyph edges are smoothed, so the ink is told by its strongest pixels.
bool Has(const std::set<COLORREF>& s, COLORREF ink) {
    // A COLORREF has red in its low byte, so 0x0000FF is red. One pixel within the limits is
    // enough: r over 150 with g and b under 90 for red, all three under 60 for black, and nearly
    // equal channels with r between 100 and 170 for grey.
    for (COLORREF p : s) {
        const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
        switch (ink) {
            case 0x0000FF: if (r > 150 && g < 90 && b < 90) return true; break;
            case 0x000000: if (r < 60 && g < 60 && b < 60) return true; break;
            case 0x808080: if (std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 100 && r < 170) return true; break;
            default: if (p == ink) return true;
        }
    }
    return false;
}

TEST_F(KimarijiNaviTest, ItemsShowTheirKimarijiInRedTheRestBlackAndOutOfPlayGrey) {
    {
        ItemPicture pic;
        pic.Draw(navi.m_list, 0, 4);  // あきのたの…: three red characters
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Has(pic.Colours(i), 0x0000FF)) << i;
        EXPECT_FALSE(Has(pic.Colours(3), 0x0000FF));
        EXPECT_TRUE(Has(pic.Colours(3), 0x000000));
    }
    {
        ItemPicture pic;
        pic.Draw(navi.m_list, 0, 0);
        EXPECT_TRUE(Has(pic.Colours(0), 0x808080));
        EXPECT_FALSE(Has(pic.Colours(0), 0x0000FF));
    }
    {
        // The last poem in play: nothing red; at most 13 characters.
        ItemPicture pic;
        pic.Draw(navi.m_list, 0, 1);
        EXPECT_FALSE(Has(pic.Colours(0), 0x0000FF));
        EXPECT_TRUE(Has(pic.Colours(0), 0x000000));
        // Index 13 is the fourteenth character, the first one beyond the limit.
        EXPECT_TRUE(pic.Colours(13).empty());
    }
    // The list has rows 0 to 99, so 100 is the first id outside; Windows can send -1 for an empty
    // list.
    for (UINT outside : {100u, 5000u, static_cast<UINT>(-1)}) {
        ItemPicture pic;
        pic.Draw(navi.m_list, outside, 4);
        EXPECT_TRUE(pic.Blank()) << outside;
    }
}

TEST_F(KimarijiNaviTest, ShowingAndHidingAreReportedToTheOwnerOnly) {
    navi.ShowWindow(SW_SHOW);
    // Sets m_rcClose, which the click below relies on.
    navi.DrawFrame();
    RECT client;
    navi.GetClientRect(&client);
    EXPECT_EQ(navi.m_rcClose.left, client.right - 21);
    navi.OnLButtonUp(0, CPoint(navi.m_rcClose.left + 4, navi.m_rcClose.top + 4));
    EXPECT_FALSE(navi.IsWindowVisible());
    // The reports are posted, not sent, so they reach main only when its messages are processed.
    Drain();
    std::vector<LPARAM> shown;
    for (const captiontest::Posted& p : main.messages)
        if (p.message == WM_COMMAND && p.wParam == ID_NAVI_SHOWN) shown.push_back(p.lParam);
    // One report for showing and one for hiding, in that order, and no repeats.
    EXPECT_EQ(shown, (std::vector<LPARAM>{1, 0}));
    // The close message hides it too; without an owner nobody is told.
    navi.m_pOwner = nullptr;
    main.messages.clear();
    navi.ShowWindow(SW_SHOW);
    navi.SendMessage(WM_CLOSE);
    EXPECT_FALSE(navi.IsWindowVisible());
    Drain();
    EXPECT_EQ(main.Count(WM_COMMAND), 0);
}

// A card game's notices, posted from its game thread, reach the navigator.
class NoticeScene : public CScene {
public:
    using CScene::CScene;
    std::function<void()> body;
    void Run() override {
        if (body) body();
    }
};

TEST_F(KimarijiNaviTest, NoticesFromAGameThreadUpdateIt) {
    CSceneHarness h;
    // Puts the navigator in the main window's place, so the scene's notices arrive here without
    // being passed on.
    h.Host().SetMainWindow(&navi);
    NoticeScene scene(&h.Host());
    scene.body = [&] {
        scene.NavigatorMarkTaken(12);
        scene.NavigatorMarkTaken(79);
        // The reset has to undo the marks for 12 and 79 made before it, and the next line takes 79
        // out again; handled in another order, poem 12 or 79 could end differently.
        scene.NavigatorResetAll();
        scene.NavigatorMarkTaken(79);
    };
    ASSERT_TRUE(h.RunScene(scene)) << h.Failure();
    // The condition can already hold after the first mark of 79, before the reset; Drain then
    // handles the notices still waiting.
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return !navi.m_abInPlay[78]; }, 2000));
    Drain();
    EXPECT_TRUE(navi.m_abInPlay[11]);
    EXPECT_EQ(ItemValue(navi, 79), 0);
    EXPECT_EQ(ItemValue(navi, 1), 3);
    h.Host().SetMainWindow(nullptr);
}

}  // namespace

namespace {

// The band of the tool windows: the close box takes clicks, the rest drags.
TEST(ToolCaptionTest, CloseBoxIsClientTheBandDragsBelowIsLeftToTheDefault) {
    // The right and bottom edges are outside a RECT. The points lie in the box, to its left and
    // just past its right edge, then at 25, the last row of the band, and at 26, the first below
    // it. The last point is under the box but far below the band.
    const RECT close{223, 6, 239, 20};
    struct Case {
        POINT p;
        UINT hit;
    } cases[] = {{{230, 10}, HTCLIENT}, {{100, 10}, HTCAPTION}, {{240, 10}, HTCAPTION},
                 {{5, 25}, HTCAPTION},  {{5, 26}, HTNOWHERE},   {{230, 200}, HTNOWHERE}};
    for (const Case& c : cases) EXPECT_EQ(ToolCaptionHitTest(c.p, close), c.hit) << c.p.x << "," << c.p.y;
}

}  // namespace
