// The host's drawing: every operation goes into the back buffer and onto the
// view's front surface, so that a repaint can bring the view back at any time.
#include <algorithm>

#include "game/AnswerBox.h"
#include "game/GameHost.h"
#include "image/DibDC.h"
#include "image/ImageCache.h"
#include "platform/resources/Resources.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Wnd.h"
#include "res/AssetIds.h"

const COLORREF DefaultPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 255),  RGB(240, 0, 0),   RGB(240, 192, 0),
    RGB(255, 255, 255), RGB(128, 112, 0),  RGB(240, 224, 0), RGB(64, 144, 240),
    RGB(0, 0, 0),       RGB(0, 128, 0),    RGB(160, 0, 0),   RGB(240, 160, 192),
    RGB(0, 160, 0),     RGB(48, 80, 80),   RGB(160, 128, 0), RGB(128, 64, 0),
};

namespace {

// The mask keeps an index inside the sixteen-entry tables by wrapping it: 17 becomes 1 and -1
// becomes 15.
int Index16(int i) { return i & 15; }

}  // namespace

// ---------------------------------------------------------------------------
// Contexts

void CGameHost::DrawIntoBackBuffer(const std::function<void(CDC*)>& op) {
    if (!m_dibBackBuffer.IsValid()) return;
    m_dibBackBuffer.Lock();
    {
        // The inner block ends the context's life before the buffer is unlocked.
        CDibDC dc(&m_dibBackBuffer);
        if (dc.m_hDC) {
            // op may select the host's pens and fonts; restoring the saved state deselects them
            // again, so that SetPalette can delete a pen that no context still holds.
            int saved = dc.SaveDC();
            op(&dc);
            dc.RestoreDC(saved);
        }
    }
    m_dibBackBuffer.Unlock();
}

void CGameHost::DrawOntoView(const std::function<void(CDC*)>& op) {
    if (!m_pView) return;
    HWND hwnd = m_pView->GetSafeHwnd();
    if (!hwnd) return;
    // One drawing at a time reaches the view. The mutex is not recursive, so op must not call
    // DrawOntoView or CopyToView itself.
    std::lock_guard<std::mutex> lock(m_viewMutex);
    HDC hdc = ::GetDC(hwnd);
    if (!hdc) return;
    {
        CDC dc;
        dc.Attach(hdc);
        int saved = dc.SaveDC();
        op(&dc);
        dc.RestoreDC(saved);
        // Takes the handle back from the CDC, so that ReleaseDC alone gives it up.
        dc.Detach();
    }
    ::ReleaseDC(hwnd, hdc);
}

void CGameHost::CopyToView(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // Source and target positions are the same because the back buffer is laid out in view
    // coordinates.
    DrawOntoView([&](CDC* dc) { m_dibBackBuffer.Draw(dc, x, y, w, h, x, y, SRCCOPY); });
}

BOOL CGameHost::ViewVisible() {
    if (!m_pView || !m_pView->GetSafeHwnd()) return FALSE;
    // Visibility is the UI thread's to ask; a hidden window's surface takes
    // drawing from other threads harmlessly.
    return ui::IsUiThread() ? m_pView->IsWindowVisible() : TRUE;
}

// ---------------------------------------------------------------------------
// Screen upkeep and palette

void CGameHost::FlushScreen() {
    if (!m_bActive || !g_hGameThread.load() || !ViewVisible()) return;
    CopyToView(0, 0, m_nWidth, m_nHeight);
}

// Takes corners, with the right and bottom edges left out: (10, 20) to (110, 70) copies 100 by 50
// pixels. Unlike FlushScreen it does not need a running game thread.
void CGameHost::RepaintRect(int x1, int y1, int x2, int y2) {
    if (!m_bActive || !ViewVisible()) return;
    CopyToView(x1, y1, x2 - x1, y2 - y1);
}

// Changes the colours of later drawing only; pixels already in the back buffer stay as they are.
void CGameHost::SetPalette(const COLORREF colours[16]) {
    for (int i = 0; i < 16; ++i) {
        // Pens, fills and text all take the colour the back buffer can really show, so the same
        // index matches across them.
        COLORREF c = m_dibBackBuffer.IsValid() ? m_dibBackBuffer.GetNearestColor(colours[i]) : colours[i];
        m_crPalette[i] = c;
        // The old pen has to go before the same object can hold a new one.
        m_pen[i].DeleteObject();
        m_pen[i].CreatePen(PS_SOLID, 1, c);
    }
}

// ---------------------------------------------------------------------------
// Background

void CGameHost::LoadBackground(int bitmapId) {
    // Loading only swaps the tile; nothing on the screen changes until a caller restores the
    // background.
    m_dibBackground.Release();
    m_dibBackground.LoadBitmap(AfxGetResourceHandle(), static_cast<UINT>(bitmapId), DIB_NO_KEY);
}

// Fills the area row by row with pieces of the background, starting phaseX, phaseY into the tile.
// With a tile 100 wide, phaseX 130 and w 200, the pieces are 70, 100 and 30 wide: the first starts
// at tile column 30, the rest at column 0.
void CGameHost::TileInto(CDib* target, int x, int y, int w, int h, int phaseX, int phaseY) {
    if (!target || !m_dibBackground.IsValid() || w <= 0 || h <= 0) return;
    const int tw = m_dibBackground.GetWidth(), th = m_dibBackground.GetHeight();
    if (tw <= 0 || th <= 0) return;
    // The C++ remainder keeps the sign of v, so a negative phase needs the second step: -30 with m
    // 100 gives 70.
    auto mod = [](int v, int m) { return ((v % m) + m) % m; };
    target->Lock();
    for (int dy = 0, sy = mod(phaseY, th); dy < h; sy = 0) {
        int ch = std::min(th - sy, h - dy);
        for (int dx = 0, sx = mod(phaseX, tw); dx < w; sx = 0) {
            int cw = std::min(tw - sx, w - dx);
            target->DrawFrom(&m_dibBackground, x + dx, y + dy, cw, ch, sx, sy, SRCCOPY);
            dx += cw;
        }
        dy += ch;
    }
    target->Unlock();
}

void CGameHost::RestoreBackground(int x, int y, int w, int h) {
    if (!m_dibBackground.IsValid()) return;
    // Using the position as the phase ties the pattern to the view's origin, so a restored patch
    // joins its surroundings without a seam.
    TileInto(&m_dibBackBuffer, x, y, w, h, x, y);
    CopyToView(x, y, w, h);
}

void CGameHost::RestoreBackgroundRect(const RECT* rect) {
    if (rect) RestoreBackground(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

// Takes the phase apart from the position, so an off-screen image can carry the pattern of the
// place it will cover: draw at 0, 0 with that place's view coordinates as the phase.
void CGameHost::PaintBackgroundInto(CDib* target, int x, int y, int w, int h, int phaseX, int phaseY) {
    TileInto(target, x, y, w, h, phaseX, phaseY);
}

// ---------------------------------------------------------------------------
// Images and shapes

void CGameHost::DrawShapeInto(CDC* dc, int x1, int y1, int x2, int y2, int colourIndex, int type) {
    int i = Index16(colourIndex);
    switch (type) {
        case 0:
            dc->SelectObject(&m_pen[i]);
            dc->MoveTo(x1, y1);
            dc->LineTo(x2, y2);
            break;
        case 1: {
            // The fifth point repeats the first to close the outline.
            POINT pts[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
            dc->SelectObject(&m_pen[i]);
            dc->Polyline(pts, 5);
            break;
        }
        case 2:
            // The fill leaves out column x2 and row y2, whereas the outline of type 1 runs through
            // them.
            dc->FillSolidRect(x1, y1, x2 - x1, y2 - y1, m_crPalette[i]);
            break;
        default:
            break;
    }
}

void CGameHost::DrawShape(int x1, int y1, int x2, int y2, int colourIndex, int type) {
    if (type < 0 || type > 2) return;
    DrawIntoBackBuffer([&](CDC* dc) { DrawShapeInto(dc, x1, y1, x2, y2, colourIndex, type); });
    DrawShapeOnScreen(x1, y1, x2, y2, colourIndex, type);
}

// Leaves the back buffer alone, so the shape lasts only until that area is next copied to the
// view. DrawShape uses it for the second half of its work.
void CGameHost::DrawShapeOnScreen(int x1, int y1, int x2, int y2, int colourIndex, int type) {
    if (type < 0 || type > 2) return;
    DrawOntoView([&](CDC* dc) { DrawShapeInto(dc, x1, y1, x2, y2, colourIndex, type); });
}

void CGameHost::DrawResourceBitmap(int id, int x, int y, int w, int h, int srcX, int srcY) {
    CDib picture;
    if (id == IDR_IMG_RIGHT_PANEL)
        LoadImgResource(picture, id);
    else
        picture.LoadBitmap(AfxGetResourceHandle(), static_cast<UINT>(id), DIB_NO_KEY);
    // If the load failed, the picture is not valid and DrawDib returns without drawing.
    DrawDib(&picture, x, y, w, h, srcX, srcY);
}

void CGameHost::DrawDib(CDib* image, int x, int y, int w, int h, int srcX, int srcY) {
    if (!image || !image->IsValid()) return;
    m_dibBackBuffer.DrawFrom(image, x, y, w, h, srcX, srcY, SRCCOPY);
    // Extents of 0 mean the whole source.
    CopyToView(x, y, w ? w : image->GetWidth() - srcX, h ? h : image->GetHeight() - srcY);
}

// For passing pictures: the back buffer keeps what was there, and RepaintRect over the area
// removes the image again.
void CGameHost::DrawDibOnScreen(CDib* image, int x, int y, int w, int h, int srcX, int srcY) {
    if (!image || !image->IsValid()) return;
    DrawOntoView([&](CDC* dc) { image->Draw(dc, x, y, w, h, srcX, srcY, SRCCOPY); });
}

void CGameHost::DrawDibRotated(CDib* image, int x, int y, int w, int h, int srcX, int srcY, int angle, RECT* out) {
    if (!image || !image->IsValid()) return;
    // The box starts empty, so if RotateFrom leaves it unchanged, CopyToView gets a width of 0 and
    // copies nothing.
    RECT box{x, y, x, y};
    m_dibBackBuffer.RotateFrom(image, x, y, w, h, srcX, srcY, angle, &box);
    if (out) *out = box;
    CopyToView(x, y, box.right - box.left, box.bottom - box.top);
}

void CGameHost::FillColorRect(int x, int y, int w, int h, COLORREF colour) {
    m_dibBackBuffer.FillSolidRect(x, y, w, h, colour);
    CopyToView(x, y, w, h);
}

// Reads the back buffer, not the view, so anything drawn with the OnScreen methods is missing from
// the capture.
void CGameHost::CaptureToDib(CDib* target, int x, int y, int w, int h) {
    if (!target) return;
    target->DrawFrom(&m_dibBackBuffer, 0, 0, w, h, x, y, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Text

void CGameHost::DrawTextLine(CFont* font, int x, int y, const CString& text, int colourIndex) {
    COLORREF colour = m_crPalette[Index16(colourIndex)];
    // The operation runs twice, on two separate contexts, so it has to set the font, mode and
    // colour itself each time.
    auto op = [&](CDC* dc) {
        dc->SelectObject(font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetMapMode(MM_TEXT);
        dc->SetTextColor(colour);
        dc->TextOut(x, y, text);
    };
    DrawIntoBackBuffer(op);
    DrawOntoView(op);
}

void CGameHost::DrawText12(int x, int y, CString text, int colourIndex) {
    DrawTextLine(&m_font12, x, y, text, colourIndex);
}

void CGameHost::DrawText9(int x, int y, CString text, int colourIndex) {
    DrawTextLine(&m_font9, x, y, text, colourIndex);
}

void CGameHost::DrawTextIn(const RECT* rect, const CString& text, COLORREF colour, CFont* font, UINT format) {
    if (!rect) return;
    auto op = [&](CDC* dc) {
        // DrawText can change the rectangle it is given, so each of the two runs starts from a
        // fresh copy.
        RECT r = *rect;
        if (font) dc->SelectObject(font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(colour);
        dc->DrawText(text, &r, format);
    };
    DrawIntoBackBuffer(op);
    DrawOntoView(op);
}

void CGameHost::DrawTextCentered(const RECT* rect, CString text, COLORREF colour, CFont* font) {
    // DT_VCENTER takes effect only together with DT_SINGLELINE, so line breaks do not split this
    // text.
    DrawTextIn(rect, text, colour, font, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXTERNALLEADING);
}

void CGameHost::DrawTextWrapped(const RECT* rect, CString text, COLORREF colour, CFont* font) {
    DrawTextIn(rect, text, colour, font, DT_WORDBREAK | DT_EXTERNALLEADING);
}

void CGameHost::DrawStyledText(const RECT* rect, CString text, const char* face, int size, COLORREF textColour,
                               COLORREF shadowColour) {
    if (!rect) return;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    // The smooth text is drawn once, into the back buffer, and the view gets the finished pixels
    // of the rectangle.
    m_dibBackBuffer.DrawSmoothText(text, rect->left, rect->top, w, h, face, size, 800, textColour, shadowColour);
    CopyToView(rect->left, rect->top, w, h);
}

// ---------------------------------------------------------------------------
// Save-under stack

BOOL CGameHost::SaveUnder(int x, int y, int w, int h) {
    // Saves nest: the last area saved is the first restored. After FALSE nothing was pushed, so a
    // matching RestoreUnder would take an earlier caller's area.
    std::lock_guard<std::mutex> lock(m_savedMutex);
    if (m_nSavedUnder >= kSavedUnderMax || w <= 0 || h <= 0) return FALSE;
    auto* saved = new CDib(24, w, h, DIB_NO_KEY);
    saved->DrawFrom(&m_dibBackBuffer, 0, 0, w, h, x, y, SRCCOPY);
    m_apSavedUnder[m_nSavedUnder] = saved;
    m_arcSavedUnder[m_nSavedUnder] = RECT{x, y, x + w, y + h};
    ++m_nSavedUnder;
    return TRUE;
}

int CGameHost::RestoreUnder() {
    CDib* saved;
    RECT rc;
    {
        // The lock covers only the pop. Clearing the slot makes this call the picture's sole
        // owner, so drawing and deleting can follow without holding the mutex.
        std::lock_guard<std::mutex> lock(m_savedMutex);
        if (m_nSavedUnder == 0) return 0;
        --m_nSavedUnder;
        saved = m_apSavedUnder[m_nSavedUnder];
        rc = m_arcSavedUnder[m_nSavedUnder];
        m_apSavedUnder[m_nSavedUnder] = nullptr;
    }
    DrawDib(saved, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, 0, 0);
    delete saved;
    return 1;
}

// Drops the saved areas without drawing them back and returns how many there were; the screen
// keeps what now covers them.
int CGameHost::FreeSavedUnder() {
    std::lock_guard<std::mutex> lock(m_savedMutex);
    int depth = m_nSavedUnder;
    for (int i = 0; i < m_nSavedUnder; ++i) {
        delete m_apSavedUnder[i];
        m_apSavedUnder[i] = nullptr;
    }
    m_nSavedUnder = 0;
    return depth;
}

int CGameHost::SavedUnderDepth() {
    std::lock_guard<std::mutex> lock(m_savedMutex);
    return m_nSavedUnder;
}

// ---------------------------------------------------------------------------
// Answer box

void CGameHost::SetAnswerBox(IAnswerBox* box) { m_pAnswerBox = box ? box : m_pOwnAnswerBox.get(); }

IAnswerBox* CGameHost::GetAnswerBox() { return m_pAnswerBox.load(); }

void CGameHost::WithAnswerBox(const std::function<void(IAnswerBox&)>& fn) {
    IAnswerBox* box = m_pAnswerBox.load();
    // The host's own box guards itself with a mutex and is called directly on the current thread.
    // Another box is reached through the UI thread; callers capture locals by reference, so the
    // call must have finished when Invoke returns.
    if (box == m_pOwnAnswerBox.get())
        fn(*box);
    else
        ui::Invoke([&] { fn(*box); });
}

void CGameHost::MoveAnswerBox(int x, int y, int w, int h) {
    WithAnswerBox([&](IAnswerBox& b) { b.MoveBox(x, y, w, h); });
}

void CGameHost::HideAnswerBox() {
    WithAnswerBox([](IAnswerBox& b) { b.HideBox(); });
}

void CGameHost::SetAnswerText(const char* text) {
    WithAnswerBox([&](IAnswerBox& b) { b.SetAnswerText(text ? text : ""); });
}

void CGameHost::InsertAnswerText(const char* text) {
    // Replaces the selection, or inserts at the caret when nothing is selected; SetAnswerText
    // replaces the whole text.
    WithAnswerBox([&](IAnswerBox& b) { b.ReplaceSel(text ? text : ""); });
}

void CGameHost::AnswerBackspace() {
    WithAnswerBox([](IAnswerBox& b) {
        int start = 0, end = 0, from = 0, to = 0;
        b.GetSel(start, end);
        // FALSE means the caret is at the very start with nothing selected, so there is nothing to
        // delete.
        if (!BackspaceRange(b.GetAnswerText(), start, end, &from, &to)) return;
        b.SetSel(from, to);
        b.ReplaceSel("");
    });
}

void CGameHost::NormalizeAnswerText() {
    WithAnswerBox([](IAnswerBox& b) { b.ComposeInEdit(); });
}

CString CGameHost::GetAnswerText() {
    CString text;
    WithAnswerBox([&](IAnswerBox& b) { text = b.GetAnswerText(); });
    return text;
}

void CGameHost::RedrawAnswerEdit() {
    WithAnswerBox([](IAnswerBox& b) { b.RedrawEdit(); });
}

// Finds the bytes a backspace removes: the selection if there is one, otherwise the character
// before the caret. Offsets count bytes, so in a two-byte character followed by "a", caret 3 gives
// 2 to 3 and caret 2 gives 0 to 2.
BOOL BackspaceRange(const CString& text, int start, int end, int* from, int* to) {
    const int len = text.GetLength();
    // Offsets outside the text are pulled to its ends: with a length of 3, -1 becomes 0 and 9
    // becomes 3.
    start = std::max(0, std::min(start, len));
    end = std::max(0, std::min(end, len));
    if (start != end) {
        *from = std::min(start, end);
        *to = std::max(start, end);
        return TRUE;
    }
    if (start == 0) return FALSE;
    // Walk from the start: a byte before the caret may be a trail byte that looks
    // like a lead byte, so looking back from the caret could split a character.
    const char* s = text;
    int i = 0, charStart = 0;
    // Stops at the first character end at or past the caret. A caret at 1, inside a two-byte
    // character, leaves charStart 0 and i 2, so the whole character goes and no half remains.
    while (i < start) {
        charStart = i;
        i += static_cast<int>(cp932::CharLen(s + i, s + len));
    }
    *from = charStart;
    *to = std::max(i, start);
    return TRUE;
}

void CUnshownAnswerBox::MoveBox(int x, int y, int w, int h) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPlaced = TRUE;
    m_rcPlace = RECT{x, y, x + w, y + h};
}

// Clears only the flag; GetPlace still returns the last rectangle, so ask IsPlaced whether it
// counts.
void CUnshownAnswerBox::HideBox() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPlaced = FALSE;
}

void CUnshownAnswerBox::SetAnswerText(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = text;
    // Leaves the caret after the last byte with nothing selected, so a following ReplaceSel
    // appends.
    m_nStart = m_nEnd = m_text.GetLength();
}

CString CUnshownAnswerBox::GetAnswerText() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

void CUnshownAnswerBox::GetSel(int& start, int& end) {
    std::lock_guard<std::mutex> lock(m_mutex);
    start = m_nStart;
    end = m_nEnd;
}

// An offset below 0 or past the end means the end of the text, so SetSel(0, -1) selects
// everything. Storing the pair in order is what lets ReplaceSel cut at m_nStart and m_nEnd without
// checks.
void CUnshownAnswerBox::SetSel(int start, int end) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int len = m_text.GetLength();
    if (start < 0 || start > len) start = len;
    if (end < 0 || end > len) end = len;
    m_nStart = std::min(start, end);
    m_nEnd = std::max(start, end);
}

void CUnshownAnswerBox::ReplaceSel(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CString inserted(text ? text : "");
    // With "abcd", selection 1 to 3 and "X" inserted, the text becomes "aXd" and the caret lands
    // at 2, just after the insertion.
    m_text = m_text.Left(m_nStart) + inserted + m_text.Mid(m_nEnd);
    m_nStart = m_nEnd = m_nStart + inserted.GetLength();
}

BOOL CUnshownAnswerBox::IsPlaced() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bPlaced;
}

RECT CUnshownAnswerBox::GetPlace() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rcPlace;
}
