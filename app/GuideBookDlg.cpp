/*
 * Shows help pages by drawing each one into an off-screen image, which painting then copies to the
 * window. Tabs, arrows, links and outside commands set the chapter and page and update the history
 * before SelectChapter redraws the image through RenderPage. That drawing also rebuilds the link
 * slots and arrow flags which later clicks and cursor tests read, so picture and hit areas change
 * together. Redrawing the image does not touch the screen by itself; an Invalidate has to follow.
 * Create makes the image, and without it RenderPage only clears the links.
 */
#include "app/GuideBookDlg.h"

#include <algorithm>
#include <cstring>

#include "app/ColorControls.h"
#include "app/ToolCaption.h"
#include "image/ImageCache.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "res/Dialogs.h"

namespace {

const int kFontPoints[GUIDE_FONT_COUNT] = {16, 14, 12, 10, 8};
// These are window coordinates, compared with the mouse position as they stand; link boxes, by
// contrast, start as page coordinates and are shifted in AddLink.
const RECT kTabRects[CGuideBookDlg::TAB_COUNT] = {
    {561, 29, 582, 77}, {577, 29, 588, 77}, {593, 29, 604, 77}, {609, 29, 620, 77}, {625, 29, 636, 77}};
const int kIconSheet = 132;
const int kIconCellsPerRow = 20;
// Key colour given when a bitmap is loaded: its magenta pixels are left out, so the page shows
// through.
const COLORREF kMagenta = 0xFF00FF;
// The page image sits below the band inside the border.
const int kPageX = 2, kPageY = 26;


}  // namespace

// The order must match kTabRects, since one index picks both the rectangle and the chapter.
// Chapters without a tab can be reached through Navigate.
const int g_aGuideTabChapters[CGuideBookDlg::TAB_COUNT] = {GUIDE_CHAPTER_GENERAL, GUIDE_CHAPTER_GENPEI,
                                                           GUIDE_CHAPTER_TIRASI, GUIDE_CHAPTER_KYOUGI,
                                                           GUIDE_CHAPTER_BOUZU};

// The result points into the constant chapter table, so the caller must not free it.
const GuideChapter* FindGuideChapter(int id) {
    for (const GuideChapter& c : GuideChapters)
        if (c.id == id) return &c;
    return nullptr;
}

CGuideBookDlg::CGuideBookDlg(CWnd* parent) : CDialog(IDD_GUIDEBOOK, parent) {}

CGuideBookDlg::~CGuideBookDlg() = default;

BOOL CGuideBookDlg::Create(CWnd* main) {
    if (!CDialog::Create(IDD_GUIDEBOOK, main)) return FALSE;
    // The image holds no page yet: chapter 0 matches no table entry, so the first navigation draws
    // the first page.
    return m_dibPage.CreateBlank(8, 640, 400, DIB_NO_KEY);
}

BOOL CGuideBookDlg::DestroyWindow() {
    // The timer stops before the window goes. Once the image is released, RenderPage and OnPaint
    // find it invalid and leave it alone.
    KillTimer(IDT_PAGE_BLINK);
    m_dibPage.Release();
    return CDialog::DestroyWindow();
}

BOOL CGuideBookDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int logPixels = ScreenLogPixels();
    for (int i = 0; i < GUIDE_FONT_COUNT; ++i) {
        m_aFont[i].DeleteObject();
        // CreatePointFont takes tenths of a point. The scaling cancels the screen's resolution so
        // that text keeps its pixel size and fits the fixed boxes: at 120 dpi, 160 becomes 128,
        // which is about 21 pixels, as at 96 dpi.
        m_aFont[i].CreatePointFont(MulDiv(kFontPoints[i] * 10, 96, logPixels), "ＭＳ 明朝");
    }
    // The size is the 640 × 400 page plus its offset of 2 and 26, with 2 more pixels at the right
    // and bottom.
    SetWindowPos(nullptr, 0, 0, 644, 428, SWP_NOMOVE | SWP_NOZORDER);
    m_bPrevArrow = m_bNextArrow = 0;
    // The arrow boxes start where the arrows appear in the window: page position (372, 11) plus
    // the page offset (2, 26) gives (374, 37). Moving an arrow means changing this, DrawPageHeader
    // and OnTimer together.
    m_rcPrevArrow = RECT{374, 37, 385, 73};
    m_rcNextArrow = RECT{532, 37, 543, 73};
    std::copy(std::begin(kTabRects), std::end(kTabRects), m_rcTab);
    m_nChapter = 0;
    m_nPage = 0;
    // The top index names the page on show, so -1 means that nothing has been opened yet.
    m_nHistTop = -1;
    m_nHistCount = 0;
    HINSTANCE inst = AfxGetResourceHandle();
    m_hHandCursor = nullptr;
    // The first cursor resource that loads is used; the system's up arrow stands in when none
    // does.
    for (int id : {IDC_HAND_CURSOR, 250, 249}) {
        m_hHandCursor = LoadCursor(inst, MAKEINTRESOURCE(id));
        if (m_hHandCursor) break;
    }
    if (!m_hHandCursor) m_hHandCursor = LoadCursor(nullptr, IDC_UPARROW);
    m_hArrowCursor = LoadCursor(nullptr, IDC_ARROW);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Navigation

void CGuideBookDlg::PushHistory(int chapter, int page) {
    // The history never grows past 255 entries: it starts again above the oldest.
    if (m_nHistCount > HISTORY_SIZE - 2) {
        // At 255 entries the top goes back to slot 0, which keeps its page. The new page then
        // lands in slot 1 and the count becomes 2.
        m_nHistTop = 0;
        m_nHistCount = 0;
    }
    ++m_nHistTop;
    m_aHistory[m_nHistTop] = HistoryEntry{chapter, page};
    // The count follows the top, so a new page after going back drops the pages that were left.
    // With five entries and two steps back the top is 2; the next push fills slot 3 and the count
    // is 4.
    m_nHistCount = m_nHistTop + 1;
}

void CGuideBookDlg::ShowPage(int chapter, int page) {
    // The comparison has to come before the fields change. Opening the page already on show adds
    // no entry, so Back does not lead to the same page again.
    if (chapter != m_nChapter || page != m_nPage) PushHistory(chapter, page);
    m_nChapter = chapter;
    m_nPage = page;
}

void CGuideBookDlg::Navigate(int chapter, int page) {
    if (chapter == GUIDE_BACK) {
        // Entry 0 has nothing before it, so the call ends without drawing or showing the window.
        if (m_nHistTop <= 0) return;
        --m_nHistTop;
        m_nChapter = m_aHistory[m_nHistTop].chapter;
        m_nPage = m_aHistory[m_nHistTop].page;
    } else if (chapter == GUIDE_NEXT_PAGE) {
        // No upper limit is tested here; DrawPageButtons offers this link only when a later page
        // exists.
        ++m_nPage;
        PushHistory(m_nChapter, m_nPage);
        Invalidate(FALSE);
    } else {
        // A page past the chapter's end is its last page.
        if (const GuideChapter* c = FindGuideChapter(chapter)) page = std::max(0, std::min(page, c->pages - 1));
        // For a chapter of 3 pages, a request for page 7 has become page 2 by now, and a negative
        // one page 0.
        ShowPage(chapter, page);
    }
    SelectChapter();
    ShowWindow(SW_SHOWNA);
    SetActiveWindow();
}

BOOL CGuideBookDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam == ID_GUIDE_OPEN) {
        // The low word carries the chapter and the high word the 0-based page: 20 and 1 open the
        // second page of GUIDE_CHAPTER_GENPEI.
        Navigate(LOWORD(lParam), HIWORD(lParam));
        Invalidate(FALSE);
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CGuideBookDlg::SelectChapter() {
    const GuideChapter* c = FindGuideChapter(m_nChapter);
    if (!c) return;
    // The page count must be set before rendering, because the header uses it to decide on the
    // next arrow.
    m_nPages = c->pages;
    RenderPage(c->title, c->table);
}

// ---------------------------------------------------------------------------
// Drawing the page

void CGuideBookDlg::RenderPage(const char* title, const PageElement* table) {
    // The slots are freed even when there is no image to draw on, so links of the page before
    // cannot be clicked.
    for (GuideLink& l : m_aLink) l = GuideLink{};
    if (!m_dibPage.IsValid()) return;
    {
        CDib background;
        if (LoadImgResource(background, IDR_IMG_GUIDE_PAGE)) m_dibPage.DrawFrom(&background, 0, 0);
    }
    bool header = true;
    for (const PageElement* e = table; e && (e->text || e->iconCell || e->imageId); ++e) {
        if (e->page != m_nPage) continue;
        if (e->text) {
            // The first text of a page is its header, and its own box, colour and font are not
            // used for drawing. DrawPageHeader also sets the arrow flags, so each page needs a
            // text for them to be renewed.
            if (header) DrawPageHeader(e->text, title, m_nPage, m_nPages);
            else DrawPageText(RECT{e->left, e->top, e->right, e->bottom}, e->text, e->colour, e->font);
            header = false;
        } else if (e->iconCell) {
            CDib sheet(AfxGetResourceHandle(), kIconSheet, kMagenta);
            if (sheet.IsValid()) {
                // Cells count from 1, row by row. Cell 23 gives c = 22, which is column 2 of row
                // 1, so the source starts at (64, 48).
                const int c = e->iconCell - 1;
                m_dibPage.DrawFrom(&sheet, e->left, e->top, 32, 48, (c % kIconCellsPerRow) * 32,
                                   (c / kIconCellsPerRow) * 48);
            }
        } else {
            DrawImage(e->imageId, e->left, e->top, 0, 0);
        }
        if (e->linkChapter) {
            // The element's box serves as click area and its bottom edge as underline, so a linked
            // icon or image needs right and bottom filled in too.
            AddLink(RECT{e->left, e->top, e->right, e->bottom}, e->linkChapter, e->linkPage);
            DrawLine(e->left, e->bottom, e->right, e->bottom, GUIDE_BLUE, 0);
        }
    }
    // The buttons come last because they depend on the arrow flags from the header. Their links
    // take up to two slots, which the page's own links must leave free.
    DrawPageButtons();
}

void CGuideBookDlg::DrawPageHeader(const char* header, const char* title, int page, int pages) {
    // Blinking starts afresh for each page, and a page without arrows leaves the timer stopped.
    KillTimer(IDT_PAGE_BLINK);
    m_nBlink = 0;
    m_bPrevArrow = m_bNextArrow = 0;
    HINSTANCE inst = AfxGetResourceHandle();
    if (page < pages - 1) {
        CDib arrow(inst, IDB_GUIDE_NEXT, DIB_NO_KEY);
        if (arrow.IsValid()) m_dibPage.DrawFrom(&arrow, 530, 11);
        m_bNextArrow = 1;
        SetTimer(IDT_PAGE_BLINK, 500);
    }
    if (page > 0) {
        CDib arrow(inst, IDB_GUIDE_PREV, DIB_NO_KEY);
        if (arrow.IsValid()) m_dibPage.DrawFrom(&arrow, 372, 11);
        m_bPrevArrow = 1;
        // Setting a timer with an id already in use replaces it, so a middle page with both arrows
        // still has a single timer.
        SetTimer(IDT_PAGE_BLINK, 500);
    }
    DrawPageText(RECT{102, 6, 347, 50}, header, 0xFFFFFF, GUIDE_FONT_HEADER);
    DrawPageText(RECT{383, 11, 529, 47}, title, GUIDE_BLACK, GUIDE_FONT_BODY);
}

void CGuideBookDlg::DrawPageText(const RECT& rect, const char* text, COLORREF colour, int font) {
    if (!text || font < 0 || font >= GUIDE_FONT_COUNT) return;
    m_dibPage.BeginDraw();
    CFont* old = m_dibPage.SelectObject(&m_aFont[font]);
    m_dibPage.SetBkMode(TRANSPARENT);
    m_dibPage.SetMapMode(MM_TEXT);
    m_dibPage.SetTextColor(colour);
    RECT r = rect;
    // A text of one line is centred in its box; lines break only where the text says.
    const UINT format = std::strchr(text, '\n') ? DT_EXTERNALLEADING
                                                : DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXTERNALLEADING;
    m_dibPage.DrawText(text, -1, &r, format);
    // The old font goes back before drawing ends, so that the member font is not left selected and
    // can be deleted later.
    if (old) m_dibPage.SelectObject(old);
    m_dibPage.EndDraw();
}

void CGuideBookDlg::DrawImage(int id, int x, int y, int w, int h) {
    CDib picture;
    // These two pictures are IMG resources; other ids load as bitmaps with the magenta key. A
    // further IMG picture for a page has to be added to this test.
    if (id == IDR_IMG_GUIDE_COMPETITION || id == IDR_IMG_GUIDE_TEAMS) {
        if (!LoadImgResource(picture, id)) return;
    } else if (!picture.LoadBitmap(AfxGetResourceHandle(), static_cast<UINT>(id), kMagenta)) {
        return;
    }
    m_dibPage.DrawFrom(&picture, x, y, w, h);
}

void CGuideBookDlg::DrawPageButtons() {
    HINSTANCE inst = AfxGetResourceHandle();
    // Slot 0 has no page before it. The history must therefore be up to date before the page is
    // rendered, or the button shows the wrong state.
    const bool back = m_nHistTop > 0;
    CDib backButton(inst, back ? IDB_GUIDE_BACK : IDB_GUIDE_BACK_OFF, kMagenta);
    if (backButton.IsValid()) m_dibPage.DrawFrom(&backButton, 568, 371);
    if (back) AddLink(RECT{568, 371, 598, 396}, GUIDE_BACK, 0);
    CDib pageButton(inst, m_bNextArrow ? IDB_GUIDE_PAGE : IDB_GUIDE_PAGE_OFF, kMagenta);
    if (pageButton.IsValid()) m_dibPage.DrawFrom(&pageButton, 607, 371);
    if (m_bNextArrow) AddLink(RECT{607, 371, 636, 396}, GUIDE_NEXT_PAGE, 0);
}

void CGuideBookDlg::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int type) {
    if (!m_dibPage.IsValid()) return;
    // Type 2 fills the box, type 1 frames it and other values draw a line. Right and bottom lie
    // outside the box: from 10 to 20, both fill and frame end at pixel 19.
    if (type == 2) {
        m_dibPage.FillSolidRect(x1, y1, x2 - x1, y2 - y1, colour);
        return;
    }
    m_dibPage.BeginDraw();
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = m_dibPage.SelectObject(&pen);
    if (type == 1) {
        const POINT frame[5] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
        m_dibPage.MoveTo(frame[0]);
        for (int i = 1; i < 5; ++i) m_dibPage.LineTo(frame[i]);
    } else {
        m_dibPage.MoveTo(x1, y1);
        m_dibPage.LineTo(x2, y2);
    }
    if (oldPen) m_dibPage.SelectObject(oldPen);
    m_dibPage.EndDraw();
}

void CGuideBookDlg::AddLink(const RECT& rect, int chapter, int page) {
    for (GuideLink& l : m_aLink)
        if (l.chapter == 0) {
            // Page coordinates become window coordinates here, so the mouse position can be
            // compared directly: the back button at (568, 371) is stored as (570, 397).
            l = GuideLink{chapter, page,
                          RECT{rect.left + kPageX, rect.top + kPageY, rect.right + kPageX, rect.bottom + kPageY}};
            return;
        }
    // All slots taken: the link is dropped.
}

// Where boxes overlap, the earlier slot wins. On a miss the result is 0 and *page keeps its value.
int CGuideBookDlg::HitTestLink(CPoint point, int* page) const {
    for (const GuideLink& l : m_aLink)
        if (l.chapter && PtInRect(&l.rect, point)) {
            if (page) *page = l.page;
            return l.chapter;
        }
    return 0;
}

// ---------------------------------------------------------------------------
// The window

void CGuideBookDlg::DrawFrame() {
    // The caption's drawing returns the box of the close button, so OnLButtonDown and OnNcHitTest
    // use the place where it was last drawn.
    if (m_hWnd) m_rcClose = DrawToolCaption(this, m_bActive, "霞野 虎の巻");
}

void CGuideBookDlg::OnPaint() {
    // Constructing the paint DC marks the window as painted; without it Windows would keep sending
    // paint messages.
    CPaintDC dc(this);
    DrawFrame();
    if (m_dibPage.IsValid()) m_dibPage.Draw(&dc, kPageX, kPageY, 640, 400, 0, 0, SRCCOPY);
}

BOOL CGuideBookDlg::OnNcActivate(BOOL active) {
    m_bActive = active;
    CDialog::OnNcActivate(active);
    DrawFrame();
    // TRUE lets the change of activation go ahead, whatever the base class returned.
    return TRUE;
}

LRESULT CGuideBookDlg::OnNcHitTest(CPoint point) {
    UINT hit = ToolCaptionHitTest(this, point, m_rcClose);
    if (hit != HTNOWHERE) return hit;
    return CDialog::OnNcHitTest(point);
}

// Keep these tests in step with OnLButtonDown, so that the hand appears where a click turns a page
// or follows a link.
bool CGuideBookDlg::OverActiveSpot(CPoint point) const {
    if (m_bPrevArrow && PtInRect(&m_rcPrevArrow, point)) return true;
    if (m_bNextArrow && PtInRect(&m_rcNextArrow, point)) return true;
    for (const RECT& tab : m_rcTab)
        if (PtInRect(&tab, point)) return true;
    return HitTestLink(point, nullptr) != 0;
}

BOOL CGuideBookDlg::OnSetCursor(CWnd*, UINT hitTest, UINT) {
    HCURSOR cursor = m_hArrowCursor;
    if (hitTest == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        if (OverActiveSpot(CPoint(p.x, p.y))) cursor = m_hHandCursor;
    }
    ui::SetCursor(cursor);
    // TRUE ends the cursor handling, which keeps the default from setting another cursor.
    return TRUE;
}

// The new page is not checked against the chapter's limits: callers must test the arrow flag
// first, which is set only when that page exists.
void CGuideBookDlg::TurnPage(int delta) {
    m_nPage += delta;
    PushHistory(m_nChapter, m_nPage);
    SelectChapter();
    Invalidate(FALSE);
}

void CGuideBookDlg::OnLButtonDown(UINT flags, CPoint point) {
    // Every test is made in turn: one click can act more than once.
    if (PtInRect(&m_rcClose, point)) ShowWindow(SW_HIDE);
    if (m_bPrevArrow && PtInRect(&m_rcPrevArrow, point)) TurnPage(-1);
    if (m_bNextArrow && PtInRect(&m_rcNextArrow, point)) TurnPage(1);
    for (int i = 0; i < TAB_COUNT; ++i) {
        if (!PtInRect(&m_rcTab[i], point)) continue;
        ShowPage(g_aGuideTabChapters[i], 0);
        SelectChapter();
        ShowWindow(SW_SHOWNA);
        SetActiveWindow();
        Invalidate(FALSE);
    }
    int page = 0;
    // The slots searched belong to the page now drawn, which a tab or arrow handled above may have
    // just replaced.
    if (int chapter = HitTestLink(point, &page)) {
        Navigate(chapter, page);
        Invalidate(FALSE);
    }
    CDialog::OnLButtonDown(flags, point);
}

void CGuideBookDlg::OnTimer(UINT_PTR id) {
    if (id == IDT_PAGE_BLINK) {
        ++m_nBlink;
        // The count starts at 0 for each page, so the first tick draws the plain arrow and the
        // second the other picture, each staying for 500 ms.
        const bool even = m_nBlink % 2 == 0;
        CClientDC dc(this);
        HINSTANCE inst = AfxGetResourceHandle();
        if (m_bNextArrow) {
            CDib arrow(inst, even ? IDB_GUIDE_NEXT_BLINK : IDB_GUIDE_NEXT, DIB_NO_KEY);
            // This draws straight to the window and leaves the page image unchanged, so a repaint
            // brings back the plain arrow until the next tick.
            if (arrow.IsValid()) arrow.Draw(&dc, 532, 37, 0, 0, 0, 0, SRCCOPY);
        }
        if (m_bPrevArrow) {
            CDib arrow(inst, even ? IDB_GUIDE_PREV_BLINK : IDB_GUIDE_PREV, DIB_NO_KEY);
            if (arrow.IsValid()) arrow.Draw(&dc, 374, 37, 0, 0, 0, 0, SRCCOPY);
        }
    }
    CDialog::OnTimer(id);
}
