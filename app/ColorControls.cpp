/*
 * Draws coloured push buttons and answers the colour requests of edits and labels. The setters
 * store a colour or font and invalidate the control; the stored values take effect later, in
 * DrawItem for buttons and in CtlColor for edits and labels. Each control owns its font, and edits
 * and labels also a brush, and the old one is released before the next is made. The hand cursor is
 * one global shared by the labels.
 */
#include "app/ColorControls.h"

#include <cstring>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/text/Cp932.h"

HCURSOR g_hHandCursor = nullptr;

const char* const HandCursorPicture[17] = {
    "..###...........", "..#oo#..........", "..#oo#..........", "..#oo#..........", "..#oo##.........",
    "..#oooo##.......", "..#oooooo#......", "###oooooooo#....", "#o#oooooooo#....", "#o#oooooooo#....",
    "#oooooooooo#....", "#oooooooooo#....", ".#ooooooooo#....", "..##oooooo##....", "...##oooo##.....",
    "..#oooooooo#....", "..##########....",
};

namespace {

bool HasAny(const CString& upper, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (upper.Find(w) >= 0) return true;
    return false;
}

// Upper-cases the ASCII letters only; the second byte of a two-byte character
// may look like a letter and stays as it is.
CString UpperAscii(const CString& text) {
    CString r = text;
    for (int i = 0; i < r.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(r[i]);
        if (cp932::IsLeadByte(c)) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') r.SetAt(i, static_cast<char>(c - 'a' + 'A'));
    }
    return r;
}

// Deletes the control's own font, makes the new one and hands it to the control.
BOOL ReplaceFont(CWnd* control, CFont*& own, const CString& face, int size, const CString& style) {
    if (own) {
        own->DeleteObject();
        delete own;
        own = nullptr;
    }
    // own is null by now, so a refused description leaves the control with no font of its own, and
    // no WM_SETFONT is sent.
    own = MakeFontFromDesc(face, size, style);
    if (!own) return FALSE;
    control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*own)), TRUE);
    control->Invalidate(TRUE);
    return TRUE;
}

void DeleteFont(CFont*& own) {
    if (!own) return;
    own->DeleteObject();
    delete own;
    own = nullptr;
}

HBRUSH ColourAnswer(CDC* dc, COLORREF text, COLORREF bk, CBrush& brush) {
    dc->SetTextColor(text);
    // A background of -1 (0xFFFFFFFF) is no RGB colour and stands for see-through: the text gets
    // no background and the null brush paints nothing.
    if (bk == static_cast<COLORREF>(-1)) {
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    dc->SetBkColor(bk);
    return brush;
}

void ReplaceBrush(CBrush& brush, COLORREF colour) {
    // A CBrush holds one handle, so the old brush has to go before a new one can be attached to
    // the same object.
    brush.DeleteObject();
    brush.CreateSolidBrush(colour);
}

}  // namespace

int ScreenLogPixels() {
    int logPixels = 96;
    if (HDC screen = ::GetDC(nullptr)) {
        logPixels = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
    }
    return logPixels > 0 ? logPixels : 96;
}

CFont* MakeFontFromDesc(const CString& face, int size, const CString& style) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    // LF_FACESIZE counts the closing null, so 31 bytes fit and 32 do not. The zeroed structure
    // supplies that null, as memcpy copies only the name's own bytes.
    if (face.GetLength() >= LF_FACESIZE) return nullptr;
    // Still in tenths of a point; CreatePointFontIndirect converts it to pixels. A size of 90 is 9
    // points, or 90 × 96 / 720 = 12 pixels at 96 per inch.
    lf.lfHeight = -size;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(lf.lfFaceName, face.GetString(), static_cast<size_t>(face.GetLength()));
    CString upper = UpperAscii(style);
    if (HasAny(upper, {"太字", "ボールド", "BOLD"})) lf.lfWeight = FW_BOLD;
    if (HasAny(upper, {"イタリック", "斜体", "ITALIC"})) lf.lfItalic = TRUE;
    if (HasAny(upper, {"下線", "アンダーライン", "UNDERLINE"})) lf.lfUnderline = TRUE;
    if (HasAny(upper, {"取り消し線", "取消線", "取消し線", "STRIKEOUT"})) lf.lfStrikeOut = TRUE;
    CFont* font = new CFont;
    if (!font->CreatePointFontIndirect(&lf)) {
        delete font;
        return nullptr;
    }
    return font;
}

// ---------------------------------------------------------------------------
// CColorButton

CColorButton::CColorButton() : m_crFace(GetSysColor(COLOR_BTNFACE)) {}
CColorButton::~CColorButton() { DeleteFont(m_pFont); }

BOOL CColorButton::SetFontDesc(CString face, int size, CString style) { return ReplaceFont(this, m_pFont, face, size, style); }

void CColorButton::SetTextColor(COLORREF colour) {
    m_crText = colour;
    Invalidate(TRUE);
}

void CColorButton::SetFaceColor(COLORREF colour) {
    m_crFace = colour;
    Invalidate(TRUE);
}

void CColorButton::PreSubclassWindow() {
    // Alignment and flat bits lie above the low byte, so the mask removes them before the
    // comparison. Only push-type buttons become owner-drawn and reach DrawItem; check boxes and
    // radio buttons keep their standard look.
    switch (GetButtonStyle() & 0xFF) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
        case BS_USERBUTTON:
        case BS_OWNERDRAW: SendMessage(BM_SETSTYLE, BS_OWNERDRAW, TRUE); break;
        default: break;
    }
    CButton::PreSubclassWindow();
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    DrawButton(dc, CRect(item->rcItem), item->itemState);
}

void CColorButton::DrawButton(CDC* dc, const CRect& rect, UINT state) {
    DrawFrame(dc, rect, state);
    DrawLabel(dc, rect, state);
}

// Draws a one-pixel ring on the right and bottom coordinates themselves, so callers pass them
// reduced by one. The top-left colour is drawn second and covers the bottom-left corner.
void CColorButton::Draw3DLine(CDC* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
    CPen br(PS_SOLID, 1, bottomRight), tl(PS_SOLID, 1, topLeft);
    CPen* old = dc->SelectObject(&br);
    dc->MoveTo(r.left, r.bottom);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.right, r.top);
    dc->SelectObject(&tl);
    dc->MoveTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    // LineTo leaves out its end point; without the + 1 the top-right pixel would stay unpainted.
    dc->LineTo(r.right + 1, r.top);
    dc->SelectObject(old);
}

// Works inwards ring by ring, shrinking r each time, then fills the rest. A raised 40 × 20 button
// starts with r at 0,0,39,19; two rings bring it to 2,2,37,17, and the face fills 2,2,38,18.
void CColorButton::DrawFrame(CDC* dc, CRect rect, UINT state) {
    bool pressed = state & ODS_SELECTED, focused = state & ODS_FOCUS, flat = GetStyle() & BS_FLAT;
    CRect r = rect;
    r.right -= 1;
    r.bottom -= 1;
    int rings = flat ? 0 : 2;
    if (focused || flat) {
        Draw3DLine(dc, r, RGB(0, 0, 0), RGB(0, 0, 0));
        r.DeflateRect(1, 1);
    }
    // A pressed button gets one grey ring in place of two shaded ones, so its face starts a pixel
    // further out. Flat buttons do not use the count.
    if (pressed) rings -= 1;
    if (flat) {
        Draw3DLine(dc, r, RGB(255, 255, 255), RGB(255, 255, 255));
        r.DeflateRect(1, 1);
    } else {
        for (int i = 1; i <= rings; ++i) {
            if (pressed) {
                Draw3DLine(dc, r, RGB(128, 128, 128), RGB(128, 128, 128));
            } else {
                // Ring 1 gets 192 + 63 = 255 and 128 - 63 = 65; ring 2, with 63 / 2 = 31, gets 223
                // and 97, so the contrast fades inwards.
                int light = 192 + 63 / i, dark = 128 - 63 / i;
                Draw3DLine(dc, r, RGB(light, light, light), RGB(dark, dark, dark));
            }
            r.DeflateRect(1, 1);
        }
    }
    // FillSolidRect excludes the right and bottom edges, so the pixel taken off at the start is
    // added back.
    r.right += 1;
    r.bottom += 1;
    dc->FillSolidRect(&r, m_crFace);
    if (focused) {
        CRect f = rect;
        f.DeflateRect(4, 4);
        dc->DrawFocusRect(&f);
    }
}

void CColorButton::DrawLabel(CDC* dc, CRect rect, UINT state) {
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    rect.DeflateRect(4, 4);
    // Without its own font the button borrows that of its top-level window. If there is none
    // either, the DC's current font is used and nothing needs restoring.
    CFont* font = m_pFont;
    if (!font) {
        CWnd* top = GetTopLevelParent();
        HFONT h = top ? reinterpret_cast<HFONT>(top->SendMessage(WM_GETFONT)) : nullptr;
        font = h ? CFont::FromHandle(h) : nullptr;
    }
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    // Rounding comes before the pressed shift, so a pressed label lands exactly one pixel right
    // and down. For a button 19 pixels high the bottom is 19 - 4 = 15 and becomes 14.
    if (rect.bottom % 2) rect.bottom -= 1;
    if (state & ODS_SELECTED) rect.OffsetRect(1, 1);
    DWORD style = GetStyle();
    UINT format = 0;
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so they are compared as a pair: one
    // alone aligns to its side, both or neither centre the text.
    if ((style & BS_CENTER) == BS_LEFT) format |= DT_LEFT;
    else if ((style & BS_CENTER) == BS_RIGHT) format |= DT_RIGHT;
    else format |= DT_CENTER;
    if (!(style & BS_TOP) && (style & BS_BOTTOM)) format |= DT_BOTTOM;
    else if (!(style & BS_TOP)) format |= DT_VCENTER;
    if (!(style & BS_MULTILINE)) format |= DT_SINGLELINE;
    else format |= DT_WORDBREAK;
    // The white copy goes down first, one pixel to the lower right; in the other order it would
    // cover parts of the grey text.
    if (state & ODS_DISABLED) {
        CRect shadow = rect;
        shadow.OffsetRect(1, 1);
        COLORREF old = dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(text, &shadow, format);
        dc->SetTextColor(RGB(0x81, 0x81, 0x81));
        dc->DrawText(text, &rect, format);
        dc->SetTextColor(old);
    } else {
        COLORREF old = dc->SetTextColor(m_crText);
        dc->DrawText(text, &rect, format);
        dc->SetTextColor(old);
    }
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// CColorEdit

CColorEdit::~CColorEdit() { DeleteFont(m_pFont); }

BOOL CColorEdit::SetFontDesc(CString face, int size, CString style) { return ReplaceFont(this, m_pFont, face, size, style); }

void CColorEdit::SetTextColor(COLORREF colour) {
    m_crText = colour;
    Invalidate(TRUE);
}

void CColorEdit::SetBkColor(COLORREF colour) {
    m_crBk = colour;
    ReplaceBrush(m_brush, colour);
    Invalidate(TRUE);
}

HBRUSH CColorEdit::CtlColor(CDC* dc, UINT) { return ColourAnswer(dc, m_crText, m_crBk, m_brush); }

// ---------------------------------------------------------------------------
// CColorStatic

CColorStatic::~CColorStatic() { DeleteFont(m_pFont); }

BOOL CColorStatic::SetFontDesc(CString face, int size, CString style) { return ReplaceFont(this, m_pFont, face, size, style); }

void CColorStatic::SetTextColor(COLORREF colour) {
    m_crText = colour;
    Invalidate(TRUE);
}

void CColorStatic::SetBkColor(COLORREF colour) {
    m_crBk = colour;
    ReplaceBrush(m_brush, colour);
    Invalidate(TRUE);
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT) { return ColourAnswer(dc, m_crText, m_crBk, m_brush); }

BOOL CColorStatic::CreateHandCursor() {
    if (g_hHandCursor) return TRUE;
    int cx = GetSystemMetrics(SM_CXCURSOR), cy = GetSystemMetrics(SM_CYCURSOR);
    if (cx <= 0 || cy <= 0) return FALSE;
    int stride = ((cx + 31) / 32) * 4;
    // AND set with XOR clear lets the screen show through, so both planes start out fully
    // transparent.
    std::vector<unsigned char> andPlane(static_cast<size_t>(stride * cy), 0xFF), xorPlane(andPlane.size(), 0);
    for (int row = 0; row < 17 && row < cy; ++row)
        for (int col = 0; col < 16 && col < cx; ++col) {
            char p = HandCursorPicture[row][col];
            if (p == '.') continue;
            size_t at = static_cast<size_t>(row * stride + col / 8);
            // The leftmost pixel is the highest bit: column 10 is 0x80 >> 2 = 0x20 in byte 1.
            // Clearing the AND bit gives black; setting the XOR bit as well gives white.
            unsigned char bit = static_cast<unsigned char>(0x80 >> (col % 8));
            andPlane[at] &= static_cast<unsigned char>(~bit);
            if (p == 'o') xorPlane[at] |= bit;
        }
    g_hHandCursor = CreateCursor(AfxGetInstanceHandle(), 0, 0, cx, cy, andPlane.data(), xorPlane.data());
    return g_hHandCursor != nullptr;
}

// The flag goes up only once the cursor exists, so OnSetCursor has a handle to show.
void CColorStatic::SetHandCursor(BOOL on) {
    if (!on) m_bHandCursor = FALSE;
    else if (CreateHandCursor()) m_bHandCursor = TRUE;
}

BOOL CColorStatic::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_bHandCursor) {
        ui::SetCursor(g_hHandCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(wnd, hitTest, message);
}
