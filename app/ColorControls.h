// Buttons, edits and labels with their own colours and fonts. Each control takes
// its font from a description: a face name, a size in tenths of a point and style
// words ("太字", "BOLD", "下線" ...) in any order and case.
#pragma once

#include "platform/gdi/AfxGdi.h"
#include "platform/text/CString.h"
#include "platform/ui/Wnd.h"

// The screen's logical pixels per inch, 96 when it cannot be read: the font sizes
// are given as at 96 and scaled by it.
int ScreenLogPixels();

// The shared hand cursor of link labels, built on first demand.
extern HCURSOR g_hHandCursor;

// The font of a description; NULL when it cannot be made (a face name longer than
// 31 bytes is refused rather than cut).
CFont* MakeFontFromDesc(const CString& face, int size, const CString& style);

class CColorButton : public CButton {
public:
    CColorButton();
    ~CColorButton() override;

    static CFont* MakeFont(CString face, int size, CString style) { return MakeFontFromDesc(face, size, style); }
    BOOL SetFontDesc(CString face, int size, CString style);
    void SetTextColor(COLORREF colour);
    void SetFaceColor(COLORREF colour);

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    void DrawButton(CDC* dc, const CRect& rect, UINT state);
    void DrawFrame(CDC* dc, CRect rect, UINT state);
    void DrawLabel(CDC* dc, CRect rect, UINT state);
    void Draw3DLine(CDC* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight);

    COLORREF m_crFace;
    COLORREF m_crText = 0;
    CFont* m_pFont = nullptr;
};

class CColorEdit : public CEdit {
public:
    CColorEdit() = default;
    ~CColorEdit() override;

    static CFont* MakeFont(CString face, int size, CString style) { return MakeFontFromDesc(face, size, style); }
    BOOL SetFontDesc(CString face, int size, CString style);
    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

    CBrush m_brush;
    CFont* m_pFont = nullptr;
    COLORREF m_crBk = static_cast<COLORREF>(-1);
    COLORREF m_crText = 0;
};

class CColorStatic : public CStatic {
public:
    CColorStatic() = default;
    ~CColorStatic() override;

    static CFont* MakeFont(CString face, int size, CString style) { return MakeFontFromDesc(face, size, style); }
    BOOL SetFontDesc(CString face, int size, CString style);
    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
    static BOOL CreateHandCursor();
    void SetHandCursor(BOOL on);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

    BOOL m_bHandCursor = FALSE;
    CBrush m_brush;
    CFont* m_pFont = nullptr;
    COLORREF m_crBk = static_cast<COLORREF>(-1);
    COLORREF m_crText = 0;
};

// The hand picture: 17 rows of 16 pixels, '.' transparent, '#' black, 'o' white.
extern const char* const HandCursorPicture[17];
