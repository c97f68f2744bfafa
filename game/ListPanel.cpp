/*
 * Holds a list of text lines and draws a window of ten, starting at m_nTop, through the owning
 * scene. Pressing the mouse on the scroll bar starts a repeat timer or a drag; timer ticks and
 * mouse moves then scroll, and the release ends them and handles the click. ScrollTo moves the
 * window and SelectRow moves the highlight, and both redraw the rows and the thumb. The private
 * helpers expect their caller to hold m_mutex, which is recursive because they call Count, which
 * locks it again.
 */
#include "game/ListPanel.h"

#include <algorithm>

#include "game/Scene.h"
#include "platform/resources/Resources.h"
#include "platform/text/Cp932.h"
#include "res/AssetIds.h"

namespace {

constexpr int Width(const RECT& r) { return r.right - r.left; }
constexpr int Height(const RECT& r) { return r.bottom - r.top; }
// The right and bottom edges are outside, so a height of 226 gives offsets 0 to 225.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
// For m_rcThumb, empty means that no thumb has been placed yet.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// The owner is borrowed and must outlive the panel, whose destructor may still call it. With a
// null owner, drawing, timers and capture are skipped.
CListPanel::CListPanel(CScene* owner) : m_pOwner(owner) {}

CListPanel::~CListPanel() {
    // A panel that goes with its scene leaves no timer or capture behind.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_bShown || m_bDragging) {
        m_bShown = 0;
        KillTimers();
        if (m_bDragging) CaptureMouse(0);
        m_bDragging = 0;
    }
}

BOOL CListPanel::LoadImages() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Loaded in two statements so that a failed panel does not keep the thumb from being loaded.
    BOOL panel = m_dibPanel.LoadBitmap(AfxGetResourceHandle(), IDB_LIST_PANEL, DIB_NO_KEY);
    BOOL thumb = m_dibThumb.LoadBitmap(AfxGetResourceHandle(), IDB_SCROLL_THUMB, DIB_NO_KEY);
    return panel && thumb;
}

// Draws nothing; call Redraw to see the new format. With an empty function the lines are drawn as
// stored.
void CListPanel::SetLineFormat(LineFormat format) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_format = std::move(format);
}

// ---------------------------------------------------------------------------
// Contents

void CListPanel::Clear() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_lines.clear();
    m_nTop = 0;
    m_nCurrent = -1;
    if (m_bShown) KillTimers();
    m_bShown = 0;
}

void CListPanel::Add(const CString& text) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (static_cast<int>(m_lines.size()) < kCapacity) m_lines.push_back(text);
}

void CListPanel::SetLines(std::vector<CString> lines) {
    // The cut is made before the lock is taken, as it touches only the caller's copy.
    if (lines.size() > size_t(kCapacity)) lines.resize(kCapacity);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_lines.swap(lines);
    // Must follow the swap, because the limit depends on the new count. With the top at 20 and 15
    // new lines, the top becomes 5.
    m_nTop = ClampTop(m_nTop);
    if (m_nCurrent >= Count()) m_nCurrent = -1;
}

CString CListPanel::CutOnCharBoundary(const CString& text, int maxBytes) {
    const char* s = text;
    const char* end = s + text.GetLength();
    const char* p = s;
    // Walks from the start because a trail byte can look like a lead byte, so the boundary cannot
    // be found from the cut backwards. With one ASCII letter, two kana and maxBytes 4, the second
    // kana would end at byte 5, so 3 bytes are kept.
    while (p < end) {
        size_t len = cp932::CharLen(p, end);
        if (p + len - s > maxBytes) break;
        p += len;
    }
    return text.Left(static_cast<int>(p - s));
}

// ---------------------------------------------------------------------------
// Showing and scrolling

int CListPanel::MaxTop() const { return std::max(0, Count() - kVisibleRows); }

int CListPanel::ClampTop(int top) const {
    // The upper bound first, so that a short list stays at its top.
    return std::max(0, std::min(top, MaxTop()));
}

double CListPanel::ThumbScale() const {
    if (Count() <= kVisibleRows || !m_dibThumb.IsValid()) return 0.0;
    // The thumb moves between the arrow zones. If it were 14 pixels high, the travel would be 226
    // - 14 - 32 = 180, and 30 lines with 20 steps would give 9 pixels per row.
    int travel = Height(kScrollBar) - m_dibThumb.GetHeight() - 2 * kArrowZone;
    return double(travel) / double(Count() - kVisibleRows);
}

void CListPanel::Show() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pOwner && m_dibPanel.IsValid())
        m_pOwner->DrawDib(&m_dibPanel, kPanelX, kPanelY, m_dibPanel.GetWidth(), m_dibPanel.GetHeight(), 0, 0);
    // Set before the drawing below, since DrawRows and PlaceThumb draw only while the list is
    // shown.
    m_bShown = 1;
    // The panel picture has just covered the old thumb, so its place is forgotten and PlaceThumb
    // repaints no band for it.
    m_rcThumb = RECT{};
    PlaceThumb(0);
    m_nTop = 0;
    DrawRows(1);
}

void CListPanel::Hide() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_bShown) KillTimers();
    if (m_bDragging) CaptureMouse(0);
    m_bDragging = 0;
    m_bShown = 0;
}

void CListPanel::Scroll(int delta) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ScrollTo(delta == 0 ? 0 : m_nTop + delta);
}

void CListPanel::ScrollTo(int top) {
    top = ClampTop(top);
    // Nothing to do when the clamped top is unchanged, unless the thumb has not been placed yet.
    if (!IsEmpty(m_rcThumb) && top == m_nTop) return;
    PlaceThumb(top);
    m_nTop = top;
    DrawRows(1);
}

void CListPanel::ShowPosition(int p, int highlight) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Row 20 of 50 gives top 15, so it appears as the sixth row; near either end the clamp moves
    // it off the middle.
    m_nTop = ClampTop(p - kVisibleRows / 2);
    // Only the upper end is limited: a negative highlight passes through and marks no row.
    m_nCurrent = std::min(highlight, Count() - 1);
    DrawRows(1);
    PlaceThumb(m_nTop);
}

void CListPanel::Select(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (index < 0 || index >= Count()) return;
    SelectRow(index);
}

void CListPanel::Redraw() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    DrawRows(1);
}

void CListPanel::SelectRow(int index) {
    // The old bar goes white first, in case it is still in view.
    int old = m_nCurrent - m_nTop;
    if (m_bShown && m_pOwner && old >= 0 && old < kVisibleRows)
        m_pOwner->FillColorRect(kRows.left, kRows.top + kRowHeight * old + 6, Width(kRows), kRowHeight, kWhite);
    m_nCurrent = index;
    // Rows are drawn without clearing, which is why the old bar had to be wiped above. Only the
    // new bar and the texts are painted over what is there.
    DrawRows(0);
    PlaceThumb(m_nTop);
}

void CListPanel::DrawRows(BOOL clear) {
    if (!m_bShown || !m_pOwner) return;
    if (clear) m_pOwner->FillColorRect(kRows.left, kRows.top, Width(kRows), Height(kRows), kWhite);
    for (int j = 0; j < kVisibleRows && m_nTop + j < Count(); ++j) {
        int e = m_nTop + j;
        int colour = kTextColour;
        if (e == m_nCurrent) {
            // Bars start 6 pixels down: row 2 covers 94 to 111, and the tenth row ends at 237,
            // still within the area that a clear fills.
            m_pOwner->FillColorRect(kRows.left, kRows.top + kRowHeight * j + 6, Width(kRows), kRowHeight, kBarColour);
            colour = kSelectedTextColour;
        }
        // The format gets the index in the whole list, not the row on the screen.
        CString text = m_format ? m_format(e, m_lines[e]) : m_lines[e];
        m_pOwner->DrawText12Str(kRows.left, kRows.top + kRowHeight * j + 7, text, colour);
    }
}

void CListPanel::PlaceThumb(int top) {
    if (!m_dibThumb.IsValid()) return;
    int thumbW = m_dibThumb.GetWidth(), thumbH = m_dibThumb.GetHeight();
    int y = kScrollBar.top + kArrowZone + static_cast<int>(top * ThumbScale());
    // Two pixels narrower than the picture, which is drawn from one pixel further left and so
    // overhangs by one on each side.
    RECT now{kScrollBar.left, y, kScrollBar.left + thumbW - 2, y + thumbH};
    if (!IsEmpty(m_rcThumb) && m_bShown && m_pOwner) {
        // Repaint the band of the old thumb that the new one leaves bare.
        int from = m_rcThumb.top, to = m_rcThumb.bottom;
        if (now.top > m_rcThumb.top && now.top < m_rcThumb.bottom)
            to = now.top;
        else if (now.bottom > m_rcThumb.top && now.bottom < m_rcThumb.bottom)
            from = now.bottom;
        else if (now.top == m_rcThumb.top)
            from = to;
        if (to > from)
            m_pOwner->DrawDib(&m_dibPanel, m_rcThumb.left - 1, from, Width(m_rcThumb) + 2, to - from,
                              m_rcThumb.left - 1 - kPanelX, from - kPanelY);
    }
    m_rcThumb = now;
    if (m_bShown && m_pOwner) m_pOwner->DrawDib(&m_dibThumb, now.left - 1, now.top, thumbW, thumbH, 0, 0);
}

// ---------------------------------------------------------------------------
// Mouse and timers (UI thread)

void CListPanel::OnMouseDown(int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_bShown) return;
    // How far below the thumb's top the press fell. OnMouseMove subtracts it, so the thumb does
    // not jump to the pointer.
    m_nThumbGrab = y - m_rcThumb.top;
    // Stored already shifted, as ClickAt expects it when the page timer repeats the click.
    m_ptClick = POINT{x + 2, y};
    if (!Inside(kScrollBar, x + 2, y)) return;
    int d = y - kScrollBar.top;
    // A press scrolls nothing itself. A short click takes its one step on release, through
    // ClickAt, and a held one repeats by timer.
    if (d < kArrowZone) {
        SetViewTimer(kTimerUp);
    } else if (d >= Height(kScrollBar) - kArrowZone) {
        SetViewTimer(kTimerDown);
    } else if (d > kArrowZone) {
        if (Inside(m_rcThumb, x + 2, y)) {
            // A list that fits has nothing to drag.
            if (Count() > kVisibleRows) {
                CaptureMouse(1);
                m_bDragging = 1;
            }
        } else {
            SetViewTimer(kTimerPage);
        }
    }
}

int CListPanel::OnMouseUp(int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The release that ends a drag is not a click, so no row is chosen and no page is turned.
    if (m_bDragging) {
        CaptureMouse(0);
        m_bDragging = 0;
        return -1;
    }
    if (!m_bShown) return -1;
    KillTimers();
    return ClickAt(x + 2, y);
}

int CListPanel::ClickAt(int x, int y) {
    if (Inside(kRows, x, y)) {
        // The rows as they are drawn: each bar starts 6 pixels down.
        int dy = y - kRows.top - 6;
        // Needed before the division, which rounds towards zero: -6 / 18 is 0 and would choose the
        // first row.
        if (dy < 0) return -1;
        int j = dy / kRowHeight;
        int e = m_nTop + j;
        // The area is a little taller than ten rows: y = 238 gives dy = 180 and j = 10, one row
        // too many. Below the last line of a short list there is nothing to choose either.
        if (j >= kVisibleRows || e >= Count()) return -1;
        SelectRow(e);
        return e;
    }
    if (Inside(kScrollBar, x, y)) {
        // A page is 9 rows, so one row of the old page stays in view. A point on the thumb itself
        // scrolls nothing.
        int d = y - kScrollBar.top;
        if (d < kArrowZone)
            ScrollTo(m_nTop - 1);
        else if (d >= Height(kScrollBar) - kArrowZone)
            ScrollTo(m_nTop + 1);
        else if (y < m_rcThumb.top)
            ScrollTo(m_nTop - kPageRows);
        else if (y >= m_rcThumb.bottom)
            ScrollTo(m_nTop + kPageRows);
    }
    return -1;
}

void CListPanel::OnMouseMove(int, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_bShown || !m_bDragging) return;
    double scale = ThumbScale();
    // The scale is 0 when all lines fit or the thumb has no picture, and the next step divides by
    // it.
    if (scale <= 0.0) return;
    // Solves PlaceThumb's formula for top: at 9 pixels per row, a drag of 90 pixels moves ten
    // rows.
    int top = static_cast<int>((y - m_nThumbGrab - kScrollBar.top - kArrowZone) / scale);
    // May still lie beyond the last full page; ScrollTo clamps it again.
    top = std::max(0, std::min(top, Count() - 1));
    if (top != m_nTop) ScrollTo(top);
}

BOOL CListPanel::OnTimer(UINT id) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (id != kTimerPage && id != kTimerUp && id != kTimerDown) return 0;
    // A late tick after hiding still belongs to the list, so it is reported as handled.
    if (!m_bShown) return 1;
    if (id == kTimerPage) {
        // Repeats the click at the pressed point, so paging stops by itself once the thumb has
        // reached that point.
        ClickAt(m_ptClick.x, m_ptClick.y);
        SetViewTimer(kTimerPage);
    } else {
        ScrollTo(m_nTop + (id == kTimerUp ? -1 : 1));
    }
    return 1;
}

BOOL CListPanel::WantsHandCursor(int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // During a drag the hand stays even when the pointer leaves the scroll bar.
    if (m_bDragging) return 1;
    return m_bShown && (Inside(kRows, x + 2, y) || Inside(kScrollBar, x + 2, y));
}

// ---------------------------------------------------------------------------
// State

int CListPanel::Count() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return static_cast<int>(m_lines.size());
}
int CListPanel::Top() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_nTop;
}
int CListPanel::Current() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_nCurrent;
}
BOOL CListPanel::IsShown() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_bShown;
}
BOOL CListPanel::IsDragging() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_bDragging;
}
RECT CListPanel::ThumbRect() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_rcThumb;
}
CString CListPanel::Line(int index) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An index out of range gives an empty string, so callers need not check it against a count
    // that another thread may change.
    return index >= 0 && index < Count() ? m_lines[index] : CString();
}

// ---------------------------------------------------------------------------
// The view's timers and capture

void CListPanel::KillTimers() {
    // No record is kept of which timer is running, so all three are stopped.
    KillViewTimer(kTimerPage);
    KillViewTimer(kTimerUp);
    KillViewTimer(kTimerDown);
}

void CListPanel::SetViewTimer(UINT id) {
    if (m_pOwner) m_pOwner->SetTimer(id, kRepeatMs);
}

void CListPanel::KillViewTimer(UINT id) {
    if (m_pOwner) m_pOwner->KillTimer(id);
}

void CListPanel::CaptureMouse(BOOL capture) {
    if (m_pOwner) m_pOwner->CaptureViewMouse(capture);
}
