// CListPanel: the scrolling list on the left of the view, ten rows of text
// in a panel picture with a scroll bar of its own. The reading list of
// 和歌の詠み上げ and the poem list of 和歌の暗記 are both this one panel; each
// owner decides how a line reads and what a click on a row does.
//
// The game thread fills and shows the list while the UI thread scrolls it from
// the scene's mouse and timer slots, so every operation runs under one lock.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "image/Dib.h"
#include "platform/base/windef.h"
#include "platform/text/CString.h"

class CScene;

class CListPanel {
public:
    // Where the panel sits on the view, and its parts.
    static constexpr int kPanelX = 30, kPanelY = 20;
    static constexpr RECT kRows{62, 52, 310, 239};
    static constexpr RECT kScrollBar{334, 32, 347, 258};
    static constexpr int kVisibleRows = 10;
    static constexpr int kRowHeight = 18;
    // The arrow zones at either end of the scroll bar.
    static constexpr int kArrowZone = 16;
    static constexpr int kPageRows = 9;
    static constexpr int kCapacity = 200;

    // View timers: a held press on the track pages on, on an arrow scrolls on.
    static constexpr UINT kTimerPage = 500;
    static constexpr UINT kTimerUp = 501;
    static constexpr UINT kTimerDown = 502;
    static constexpr UINT kRepeatMs = 100;

    // The row bar and the text colours (palette indices) of the rows.
    static constexpr COLORREF kBarColour = 0xFF0000;
    static constexpr COLORREF kWhite = 0xFFFFFF;
    static constexpr int kTextColour = 0;
    static constexpr int kSelectedTextColour = 4;

    // How row index reads on screen, given the text it holds.
    using LineFormat = std::function<CString(int index, const CString& text)>;

    explicit CListPanel(CScene* owner);
    ~CListPanel();
    CListPanel(const CListPanel&) = delete;
    CListPanel& operator=(const CListPanel&) = delete;

    // The panel picture and the thumb (bitmaps of the resource).
    BOOL LoadImages();
    void SetLineFormat(LineFormat format);

    // Contents. Clear also takes the list off the screen (it draws nothing).
    void Clear();
    // Appends a line; beyond the capacity lines are ignored.
    void Add(const CString& text);
    // Replaces every line at once, keeping top and highlight where they still fit.
    void SetLines(std::vector<CString> lines);

    // Draws the panel picture, shows the list at its top.
    void Show();
    // Takes the list off the screen (the owner restores what lies under it):
    // no more drawing, scrolling timers killed, a drag ended.
    void Hide();

    // Scrolls by delta rows (0: to the top).
    void Scroll(int delta);
    // Brings row p into view, about the middle, with the highlight on row
    // highlight (clamped to the last row).
    void ShowPosition(int p, int highlight);
    // Moves the highlight to row index as a click does.
    void Select(int index);
    // Draws the visible rows again (after the line format changed).
    void Redraw();

    // The scene's slots hand their events on; x and y as the slot got them.
    void OnMouseDown(int x, int y);
    // The row clicked (the highlight has moved there), or -1.
    int OnMouseUp(int x, int y);
    void OnMouseMove(int x, int y);
    // TRUE when id is one of the list's timers.
    BOOL OnTimer(UINT id);
    BOOL WantsHandCursor(int x, int y);

    int Count() const;
    int Top() const;
    int Current() const;
    BOOL IsShown() const;
    BOOL IsDragging() const;
    RECT ThumbRect() const;
    CString Line(int index) const;

    // The first bytes of text, at most maxBytes, never splitting a character.
    static CString CutOnCharBoundary(const CString& text, int maxBytes);

private:
    int MaxTop() const;
    int ClampTop(int top) const;
    // The thumb's travel per row; 0 when everything fits.
    double ThumbScale() const;
    void DrawRows(BOOL clear);
    void PlaceThumb(int top);
    void ScrollTo(int top);
    void SelectRow(int index);
    // A click or a page-repeat at (x, y), x already shifted.
    int ClickAt(int x, int y);
    void KillTimers();
    void SetViewTimer(UINT id);
    void KillViewTimer(UINT id);
    void CaptureMouse(BOOL capture);

    CScene* m_pOwner;
    mutable std::recursive_mutex m_mutex;
    LineFormat m_format;
    std::vector<CString> m_lines;
    int m_nTop = 0;
    int m_nCurrent = -1;
    BOOL m_bShown = 0;
    RECT m_rcThumb{};
    POINT m_ptClick{};
    int m_nThumbGrab = 0;
    BOOL m_bDragging = 0;
    // Mutable: the image accessors are not const.
    mutable CDib m_dibPanel;
    mutable CDib m_dibThumb;
};
