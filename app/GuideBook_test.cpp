// The guidebook window: navigation, history, links, and the layout of every page.
#include "app/GuideBookDlg.h"

#include <cstring>
#include <set>
#include <string>

#include "app/CaptionUiTestUtil.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "res/Assets.h"

namespace {

using captiontest::AssetUiTest;

// Window coordinates of a page element's centre.
CPoint Centre(const PageElement& e) { return CPoint((e.left + e.right) / 2 + 2, (e.top + e.bottom) / 2 + 26); }

// The chapter has to exist, since the lookup's result is used without a check. Returns null when
// no element of that page leads to the target.
const PageElement* FindLink(int chapter, int page, int target) {
    const GuideChapter* c = FindGuideChapter(chapter);
    for (const PageElement* e = c->table; e->text || e->iconCell || e->imageId; ++e)
        if (e->page == page && e->linkChapter == target) return e;
    return nullptr;
}

// A slot in m_aLink counts as taken when its chapter is not 0.
int TakenLinks(const CGuideBookDlg& g) {
    int n = 0;
    for (const GuideLink& l : g.m_aLink) n += l.chapter != 0;
    return n;
}

// The back and next-page buttons are links too, with GUIDE_BACK or GUIDE_NEXT_PAGE in place of a
// chapter id, so one search covers them all.
bool HasLinkTo(const CGuideBookDlg& g, int code) {
    for (const GuideLink& l : g.m_aLink)
        if (l.chapter == code) return true;
    return false;
}

// The main window has to exist before guide is created under it, so the base SetUp runs first and
// the base TearDown last.
class GuideBookTest : public AssetUiTest {
protected:
    void SetUp() override {
        AssetUiTest::SetUp();
        ASSERT_TRUE(guide.Create(&main));
    }
    void TearDown() override {
        guide.DestroyWindow();
        AssetUiTest::TearDown();
    }
    CGuideBookDlg guide{&main};
};

TEST_F(GuideBookTest, OpensAtTheTopLeftOfTheMainWindowHiddenAndFullSize) {
    EXPECT_FALSE(guide.IsWindowVisible());
    RECT r, m;
    guide.GetWindowRect(&r);
    main.GetWindowRect(&m);
    // The page of 640 by 400 sits 2 pixels from the left and 26 from the top; 2 more on the right
    // and below give 644 by 428. Clicks in these tests add the same 2 and 26 to page coordinates.
    EXPECT_EQ(r.right - r.left, 644);
    EXPECT_EQ(r.bottom - r.top, 428);
    EXPECT_EQ(r.left, m.left);
    EXPECT_EQ(r.top, m.top);
    EXPECT_EQ(guide.m_dibPage.GetWidth(), 640);
    EXPECT_EQ(guide.m_dibPage.GetHeight(), 400);
}

TEST_F(GuideBookTest, HelpOnTheTitleOpensTheFirstPageWithTheNextArrowAndNoWayBack) {
    guide.Navigate(GUIDE_CHAPTER_GENERAL, 0);
    EXPECT_TRUE(guide.IsWindowVisible());
    EXPECT_EQ(guide.m_nChapter, GUIDE_CHAPTER_GENERAL);
    EXPECT_EQ(guide.m_nPage, 0);
    EXPECT_EQ(guide.m_nPages, 3);
    EXPECT_TRUE(guide.m_bNextArrow);
    EXPECT_FALSE(guide.m_bPrevArrow);
    // m_nHistTop is the index of the page on show, so 0 means one entry and nothing to go back to.
    EXPECT_EQ(guide.m_nHistTop, 0);
    EXPECT_FALSE(HasLinkTo(guide, GUIDE_BACK));
    EXPECT_TRUE(HasLinkTo(guide, GUIDE_NEXT_PAGE));
    // The arrow blinks.
    guide.OnTimer(IDT_PAGE_BLINK);
    EXPECT_EQ(guide.m_nBlink, 1);
    // The same page again pushes nothing.
    guide.Navigate(GUIDE_CHAPTER_GENERAL, 0);
    EXPECT_EQ(guide.m_nHistTop, 0);
    // Back with nothing earlier does nothing at all.
    guide.Navigate(GUIDE_BACK, 0);
    EXPECT_EQ(guide.m_nChapter, GUIDE_CHAPTER_GENERAL);
    EXPECT_EQ(guide.m_nHistTop, 0);
}

// Each round ends back on the general chapter, where the next link is looked up in the page table
// and clicked.
TEST_F(GuideBookTest, ALinkOpensItsChapterAndBackReturns) {
    guide.Navigate(GUIDE_CHAPTER_GENERAL, 0);
    for (int target : {GUIDE_CHAPTER_OPERATION, GUIDE_CHAPTER_ANKI, GUIDE_CHAPTER_YOMI}) {
        const PageElement* link = FindLink(GUIDE_CHAPTER_GENERAL, 0, target);
        ASSERT_NE(link, nullptr) << target;
        guide.OnLButtonDown(0, Centre(*link));
        EXPECT_EQ(guide.m_nChapter, target);
        EXPECT_EQ(guide.m_nPage, 0);
        EXPECT_TRUE(HasLinkTo(guide, GUIDE_BACK));
        // The back button, at its place on the page.
        guide.OnLButtonDown(0, CPoint(568 + 2 + 10, 371 + 26 + 10));
        EXPECT_EQ(guide.m_nChapter, GUIDE_CHAPTER_GENERAL);
        EXPECT_EQ(guide.m_nPage, 0);
    }
}

TEST_F(GuideBookTest, ArrowsAndThePageButtonTurnPagesToTheLastOne) {
    guide.Navigate(GUIDE_CHAPTER_KYOUGI, 0);
    guide.OnLButtonDown(0, CPoint(537, 50));  // the next arrow
    EXPECT_EQ(guide.m_nPage, 1);
    EXPECT_TRUE(guide.m_bPrevArrow);
    // The button's corner is at 607, 371 on the page; 2 and 26 turn that into window coordinates
    // and 10 puts the click inside it.
    guide.OnLButtonDown(0, CPoint(607 + 2 + 10, 371 + 26 + 10));  // the next-page button
    EXPECT_EQ(guide.m_nPage, 2);
    guide.OnLButtonDown(0, CPoint(379, 50));  // the previous arrow
    EXPECT_EQ(guide.m_nPage, 1);
    guide.Navigate(GUIDE_CHAPTER_KYOUGI, 3);
    EXPECT_FALSE(guide.m_bNextArrow);
    EXPECT_FALSE(HasLinkTo(guide, GUIDE_NEXT_PAGE));
    // A page past the end asked for by the command is the last page.
    guide.SendMessage(WM_COMMAND, ID_GUIDE_OPEN, MAKELPARAM(GUIDE_CHAPTER_GENPEI, 9));
    EXPECT_EQ(guide.m_nChapter, GUIDE_CHAPTER_GENPEI);
    EXPECT_EQ(guide.m_nPage, 2);
}

// The point lies on both the general tab and the GUIDE_CHAPTER_GENPEI tab, and one click follows
// both in turn. Each step pushes a history entry, so the general chapter stays behind at top + 1
// and the click ends on the second tab at top + 2.
TEST_F(GuideBookTest, AClickWhereTheFirstTwoTabsOverlapEndsOnTheSecondWithTwoPushes) {
    guide.Navigate(GUIDE_CHAPTER_TIRASI, 0);
    const int top = guide.m_nHistTop;
    guide.OnLButtonDown(0, CPoint(579, 50));
    EXPECT_EQ(guide.m_nChapter, GUIDE_CHAPTER_GENPEI);
    EXPECT_EQ(guide.m_nHistTop, top + 2);
    EXPECT_EQ(guide.m_aHistory[top + 1].chapter, GUIDE_CHAPTER_GENERAL);
    // Each tab alone opens its own chapter at page 0.
    const int tabs[][2] = {{565, GUIDE_CHAPTER_GENERAL}, {597, GUIDE_CHAPTER_TIRASI}, {613, GUIDE_CHAPTER_KYOUGI},
                           {630, GUIDE_CHAPTER_BOUZU}, {583, GUIDE_CHAPTER_GENPEI}};
    for (const auto& t : tabs) {
        guide.OnLButtonDown(0, CPoint(t[0], 60));
        EXPECT_EQ(guide.m_nChapter, t[1]);
        EXPECT_EQ(guide.m_nPage, 0);
    }
}

TEST_F(GuideBookTest, HistoryStartsAgainAbove255Entries) {
    guide.Navigate(GUIDE_CHAPTER_GENERAL, 0);
    // The first Navigate made one entry, so 254 pushes bring the count to 255, the most it holds
    // before it starts again. The remainder keeps the page within the chapter's 0 to 2.
    for (int i = 1; i <= 254; ++i) guide.PushHistory(GUIDE_CHAPTER_GENPEI, i % 3);
    EXPECT_EQ(guide.m_nHistCount, 255);
    guide.PushHistory(GUIDE_CHAPTER_BOUZU, 0);
    // The next push leaves two entries: the general chapter's first page at 0, which the step back
    // below reaches, and the new one at 1.
    EXPECT_EQ(guide.m_nHistTop, 1);
    EXPECT_EQ(guide.m_nHistCount, 2);
    EXPECT_EQ(guide.m_aHistory[1].chapter, GUIDE_CHAPTER_BOUZU);
    guide.Navigate(GUIDE_BACK, 0);
    EXPECT_EQ(guide.m_nChapter, GUIDE_CHAPTER_GENERAL);
    EXPECT_EQ(guide.m_nPage, 0);
}

TEST_F(GuideBookTest, A65thLinkIsDropped) {
    guide.Navigate(GUIDE_CHAPTER_BOUZU, 0);
    const int before = TakenLinks(guide);
    // The page's own links already hold some slots, so only the first 64 - before of these are
    // kept. The rectangles are 8 wide and 9 apart; with 5 slots in use, say, i = 59 at 531 would
    // be the first one dropped, and a click 4 pixels inside it finds 0, no link.
    for (int i = 0; i < 65; ++i) guide.AddLink(RECT{i * 9, 300, i * 9 + 8, 310}, GUIDE_CHAPTER_TIRASI, 0);
    EXPECT_EQ(TakenLinks(guide), 64);
    EXPECT_EQ(guide.HitTestLink(CPoint((64 - before) * 9 + 2 + 4, 305 + 26), nullptr), 0);
    EXPECT_EQ(guide.HitTestLink(CPoint(2 + 4, 305 + 26), nullptr), GUIDE_CHAPTER_TIRASI);
}

TEST_F(GuideBookTest, CloseBoxHidesTheWindowAndKeepsTheHistory) {
    guide.Navigate(GUIDE_CHAPTER_GENERAL, 0);
    guide.Navigate(GUIDE_CHAPTER_ANKI, 0);
    // Drawing the frame sets m_rcClose, so it has to come before the click.
    guide.DrawFrame();
    RECT client;
    guide.GetClientRect(&client);
    EXPECT_EQ(guide.m_rcClose.left, client.right - 21);
    guide.OnLButtonDown(0, CPoint(guide.m_rcClose.left + 5, guide.m_rcClose.top + 5));
    EXPECT_FALSE(guide.IsWindowVisible());
    EXPECT_EQ(guide.m_nHistTop, 1);
}

// Every page: one header first, its texts inside the body area as drawn in the
// body font, clear of the page buttons; the page counts match the tables.
TEST_F(GuideBookTest, EveryPageFitsItsBodyArea) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&guide.m_aFont[GUIDE_FONT_BODY]);
    // Written out rather than taken from GuideChapters, in the same order, so that a wrong count
    // there shows up.
    const int pages[GUIDE_CHAPTER_COUNT] = {3, 2, 1, 1, 1, 3, 1, 4, 1};
    std::set<int> ids;
    for (int i = 0; i < GUIDE_CHAPTER_COUNT; ++i) {
        const GuideChapter& c = GuideChapters[i];
        ids.insert(c.id);
        EXPECT_EQ(c.pages, pages[i]) << c.id;
        std::set<int> headers;
        for (const PageElement* e = c.table; e->text || e->iconCell || e->imageId; ++e) {
            ASSERT_LT(e->page, c.pages) << c.id;
            if (!e->text) continue;
            // The insertion succeeds only for the page's first text, which must be the header; it
            // is not measured, as its rectangle is all 0.
            if (headers.insert(e->page).second) {
                EXPECT_EQ(e->font, GUIDE_FONT_HEADER) << c.id << "/" << e->page;
                continue;
            }
            EXPECT_EQ(e->font, GUIDE_FONT_BODY) << e->text;
            RECT r{0, 0, 0, 0};
            // DT_CALCRECT measures without drawing. The rectangle starts empty, and without
            // DT_WORDBREAK the lines break only at their line feeds.
            dc.DrawText(e->text, -1, &r, DT_CALCRECT | DT_EXTERNALLEADING | (std::strchr(e->text, '\n') ? 0 : DT_SINGLELINE));
            const int right = e->left + (r.right - r.left), bottom = e->top + (r.bottom - r.top);
            EXPECT_GE(e->left, 40) << e->text;
            EXPECT_GE(e->top, 65) << e->text;
            EXPECT_LE(right, e->right) << e->text;
            EXPECT_LE(bottom, e->bottom) << e->text;
            EXPECT_LE(e->right, 630) << e->text;
            EXPECT_LE(e->bottom, 400) << e->text;
            // Nothing runs under the page buttons.
            if (right > 566) {
                EXPECT_LT(bottom, 369) << e->text;
            }
        }
        for (int p = 0; p < c.pages; ++p) EXPECT_TRUE(headers.count(p)) << c.id << "/" << p;
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(GUIDE_CHAPTER_COUNT));
    dc.SelectObject(old);
}

}  // namespace

namespace {

// Keyed pictures leave the page showing around them: their key's pixels, painted
// over the mask, must leave the 8-bit page unchanged.
TEST_F(GuideBookTest, KeyedPicturesLeaveThePageShowingAroundThem) {
    const COLORREF page = RGB(255, 255, 204);
    for (int id : {IDB_GUIDE_READING_CARD, IDB_GUIDE_FIELD_CARD, IDB_GUIDE_BACK, IDB_GUIDE_PAGE, IDB_GUIDE_HAND}) {
        guide.m_dibPage.FillSolidRect(0, 0, 640, 400, page);
        // The 8-bit page may hold only a near palette colour, so the comparison uses the colour
        // read back.
        const COLORREF shown = guide.m_dibPage.GetPixel(0, 0);
        // DIB_NO_KEY keeps the key pixels readable, which tells where the page has to show
        // through.
        CDib raw(AfxGetResourceHandle(), static_cast<UINT>(id), DIB_NO_KEY);
        ASSERT_TRUE(raw.IsValid()) << id;
        guide.DrawImage(id, 50, 70, 0, 0);
        int keyPixels = 0;
        for (int y = 0; y < raw.GetHeight(); ++y)
            for (int x = 0; x < raw.GetWidth(); ++x) {
                if (raw.GetPixel(x, y) != 0xFF00FF) continue;
                ++keyPixels;
                ASSERT_EQ(guide.m_dibPage.GetPixel(50 + x, 70 + y), shown) << id << " at " << x << "," << y;
            }
        // A picture with no key pixels would pass the loop without testing anything.
        EXPECT_GT(keyPixels, 0) << id;
    }
}

}  // namespace
