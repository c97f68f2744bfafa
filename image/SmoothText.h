// Anti-aliased glyph text: each character's 65-level gray glyph is blended
// pixel by pixel with what the image already holds, with an optional one-pixel
// shadow, the line centred in the box (x, y, cx, cy). Texts are code page 932.
#pragma once

#include "platform/gdi/Gdi.h"

int DrawSmoothText(HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height, int weight,
                   COLORREF colour, COLORREF shadow);
int DrawSmoothTextBottom(HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height,
                         COLORREF colour, COLORREF shadow);
int DrawSmoothTextCentered(HDC dc, LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height,
                           COLORREF colour, COLORREF shadow);

// Where the painters get text metrics and glyphs: the device context's font
// unless a test puts another source in place (NULL goes back to it).
class CGlyphSource {
public:
    virtual ~CGlyphSource() = default;
    virtual BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) = 0;
    virtual DWORD GetGlyphOutline(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size,
                                  void* buffer, const MAT2* matrix) = 0;
};
void SetGlyphSource(CGlyphSource* source);
