// The class library's wrappers of GDI objects and device contexts: CGdiObject and
// its kinds, and CDC. A wrapper owns its handle (the destructor deletes it) unless
// it came from FromHandle, which gives a shared temporary wrapper that lives until
// the handle is deleted.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Rect.h"
#include "platform/text/CString.h"

// Declared ahead because the font, bitmap and palette classes take a CDC pointer. Methods that
// look inside it have their bodies in the .cpp file, where the class is complete.
class CDC;

// Base of the object kinds below. It holds one handle or none, and ownership enters through Attach
// and leaves through Detach or DeleteObject.
class CGdiObject {
public:
    CGdiObject() = default;
    // Virtual because temporaries are deleted through a CGdiObject pointer, and because
    // dynamic_cast in the typed FromHandle functions needs a polymorphic class.
    virtual ~CGdiObject();
    // Two wrappers with the same handle would both delete it, so copying is ruled out. Pass
    // wrappers by pointer or reference.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // NULL means the wrapper is empty. Writing here directly skips the check in Attach, and an
    // object already held would be lost without being deleted.
    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Lets a wrapper be passed straight to a GDI function. Ownership doesn't move, so the raw
    // handle is good only while the wrapper still holds the object.
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    // Afterwards the wrapper is empty and the caller has to delete the returned handle.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID out) const { return ::GetObject(m_hObject, size, out); }
    UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // Gives the same pointer for a handle until that handle is deleted. Callers must not delete
    // the result, nor keep it beyond the handle's life; NULL comes back for a null handle or a
    // kind without a wrapper class.
    static CGdiObject* FromHandle(HGDIOBJ object);
};

// As in the sibling classes, the Create methods hand their new handle to Attach. They succeed only
// on an empty wrapper, so call DeleteObject before creating a second pen in the same one.
class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor can't report failure; test GetSafeHandle for NULL afterwards where it matters.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    // Returns the number of bytes stored, or 0 when GDI can't describe the object.
    int GetLogPen(LOGPEN* pen) const { return ::GetObject(m_hObject, sizeof(LOGPEN), pen); }
    // The cast isn't checked. The inherited Attach accepts a handle of another kind, so keeping
    // the kind right is up to the caller.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, because a COLORREF is a plain integer and would otherwise turn into a temporary
    // brush wherever a CBrush is accepted.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    int GetLogBrush(LOGBRUSH* brush) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), brush); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};

class CFont : public CGdiObject {
public:
    // The height is passed on as it stands, in logical units. CreatePointFontIndirect converts
    // from tenths of a point first.
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR face) {
        return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                   charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
    }
    // size in tenths of a point; the character height is size × LOGPIXELSY / 720
    // pixels of dc (the screen's 96 when dc is NULL).
    BOOL CreatePointFont(int size, LPCTSTR face, CDC* dc = nullptr);
    // Here lfHeight is read in tenths of a point. The conversion works on a copy, so the caller's
    // structure is unchanged and can be reused for another context.
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* font) const { return ::GetObject(m_hObject, sizeof(LOGFONT), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateBitmapIndirect(const BITMAP* bm) { return Attach(::CreateBitmapIndirect(bm)); }
    // The bitmap matches the format of dc. A NULL dc is passed on as a null handle.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
    // The size is a count of bytes, not pixels, and the result is the number of bytes copied.
    DWORD GetBitmapBits(DWORD size, LPVOID bits) const {
        return ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(size), bits);
    }
    DWORD SetBitmapBits(DWORD size, const void* bits) {
        return ::SetBitmapBits(static_cast<HBITMAP>(m_hObject), size, bits);
    }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
    BOOL CreateHalftonePalette(CDC* dc);
    int GetEntryCount() const;
    // Fills at most count entries beginning at start; GetEntryCount gives the upper limit for the
    // two together.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
        return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
    }
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
        return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
    }
    // Returns an index into this palette, not a colour; read the entry back to see which colour
    // was chosen.
    UINT GetNearestPaletteIndex(COLORREF colour) const {
        return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), colour);
    }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE palette);
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    // Reshapes the region already held instead of creating one, so it needs an earlier Create
    // call. Unlike CreateRectRgn, it can be repeated on the same wrapper.
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(static_cast<HRGN>(m_hObject), l, t, r, b); }
    void SetRectRgn(const RECT* r) { SetRectRgn(r->left, r->top, r->right, r->bottom); }
    // The result is written into this object's region, which must already exist, even if only as
    // an empty rectangle. A NULL operand is passed as a null handle, as CopyRgn does for the
    // second one.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(a ? a->m_hObject : nullptr),
                            static_cast<HRGN>(b ? b->m_hObject : nullptr), mode);
    }
    // Create the destination first, for instance with CreateRectRgn(0, 0, 0, 0); its former shape
    // is replaced.
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    // Unlike the operands of CombineRgn, other is dereferenced without a test and must not be
    // NULL.
    BOOL EqualRgn(const CRgn* other) const {
        return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject));
    }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
    // Call it with NULL data first to learn how many bytes are needed, then again with a buffer of
    // that size.
    int GetRegionData(RGNDATA* data, int size) const {
        return static_cast<int>(::GetRegionData(static_cast<HRGN>(m_hObject), static_cast<DWORD>(size), data));
    }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region);
};

// A device context. m_hAttribDC is the same context as m_hDC.
class CDC {
public:
    CDC() = default;
    // Virtual, so that a derived context is destroyed fully when deleted through a CDC pointer.
    virtual ~CDC();
    // A copy would share the handle, and both destructors would delete the context.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Attach, Detach and FromHandle change both members together. Drawing goes through m_hDC,
    // while point-size fonts read their resolution from m_hAttribDC.
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    // Like CreateCompatibleBitmap, it accepts NULL and then passes a null handle. The new context
    // belongs to this wrapper.
    BOOL CreateCompatibleDC(CDC* dc);
    static CDC* FromHandle(HDC dc);

    virtual int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the value returned by SaveDC, or a negative count relative to the current state: -1
    // undoes the latest save.
    virtual BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // Objects. Each returns the object replaced (a temporary wrapper), NULL on failure.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // A derived class that overrides this overload hides the other SelectObject forms by C++ name
    // lookup, unless it brings them back with a using declaration.
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    // A region becomes the clip region, so the result is its complexity code and not a replaced
    // object. There is nothing to select back; NULL removes the clipping.
    int SelectObject(CRgn* region) { return SelectClipRgn(region); }
    // Works on raw handles at both ends and creates no temporary wrapper.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    virtual CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    // Selecting a palette doesn't map its colours to the device; call this after SelectPalette and
    // before drawing with them.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    // The GetCurrent methods return temporaries even when the object was selected through the
    // caller's own wrapper. Compare handles rather than pointers to recognise it.
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;

    // State.
    virtual COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    // FillSolidRect calls the global function directly, so an override here doesn't see the colour
    // change it makes.
    virtual COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    virtual int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    // Returns the previous origin, which can be passed back later to restore it.
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;

    // Clipping and bounds.
    virtual int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(region ? region->m_hObject : nullptr)); }
    // Clipping can only shrink here. To widen it again, bracket the change with SaveDC and
    // RestoreDC, or select a new clip region.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    // The rectangle overloads that unpack their argument, like this one, dereference it at once,
    // so NULL isn't allowed.
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    virtual int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    UINT SetBoundsRect(LPCRECT rect, UINT flags) { return ::SetBoundsRect(m_hDC, rect, flags); }
    UINT GetBoundsRect(LPRECT rect, UINT flags) { return ::GetBoundsRect(m_hDC, rect, flags); }

    // Lines and shapes.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    // GDI leaves out the end pixel but moves the current position there, so successive calls after
    // MoveTo form a connected line.
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // Closes the figure from the last point to the first and fills it; Polyline does neither.
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    // The points of the figures follow one another in one array. With counts {3, 4} the first
    // figure uses points 0 to 2 and the second points 3 to 6.
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons) {
        return ::PolyPolygon(m_hDC, points, counts, polygons);
    }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    // The corner gives the width and height of the rounding ellipse, not a position.
    BOOL RoundRect(LPCRECT r, POINT corner) { return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
        return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    BOOL Chord(LPCRECT r, POINT a, POINT b) { return Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
    // The two points needn't lie on the ellipse: the lines from its centre through them cut out
    // the slice. Chord instead joins the ends of the arc directly.
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
        return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    BOOL Pie(LPCRECT r, POINT a, POINT b) { return Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }

    // Fills. FillSolidRect leaves the background colour set to the colour.
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush ? brush->m_hObject : nullptr)); }
    void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush ? brush->m_hObject : nullptr)); }
    // Inverting the same rectangle twice restores the pixels.
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    // Drawn by XOR, so a second call with the same rectangle erases the first. Calls must
    // therefore be paired.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // Paints with the brush currently selected in the context, so select it first.
    BOOL PatBlt(int x, int y, int cx, int cy, DWORD rop) { return ::PatBlt(m_hDC, x, y, cx, cy, rop); }

    // Blits.
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
    }
    // How pixels are merged or dropped when shrinking depends on the mode set with
    // SetStretchBltMode on this destination context.
    BOOL StretchBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, xSrc, ySrc, cxSrc, cySrc, rop);
    }

    // Pixels.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    // Returns CLR_INVALID for a point outside the clipping area, so check for it before using the
    // value as a colour.
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    BOOL SetPixelV(POINT p, COLORREF c) { return SetPixelV(p.x, p.y, c); }
    COLORREF GetNearestColor(COLORREF c) const { return ::GetNearestColor(m_hDC, c); }

    // Text.
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
    // Goes through the virtual form above, so an override there also handles CString text. The
    // same holds for the CString forms of ExtTextOut and DrawText.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT length, LPINT dx) {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, length, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx) {
        return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
    }
    // With DT_CALCRECT nothing is drawn and rect is resized to fit the text, so pass a copy if the
    // original is still needed.
    virtual int DrawText(LPCTSTR text, int length, LPRECT rect, UINT format) {
        return ::DrawText(m_hDC, text, length, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCTSTR text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetTabbedTextExtent(LPCTSTR text, int length, int tabCount, LPINT tabStops) const {
        // Width and height come packed in one DWORD, 16 bits each: 0x00100040 is 64 wide and 16
        // high.
        DWORD e = ::GetTabbedTextExtentA(m_hDC, text, length, tabCount, tabStops);
        return CSize(LOWORD(e), HIWORD(e));
    }
    // The output variants give the same answers as the plain ones, because both measure with
    // m_hDC.
    CSize GetOutputTextExtent(LPCTSTR text, int length) const { return GetTextExtent(text, length); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return GetTextMetrics(metrics); }
    int GetTextFace(int count, LPTSTR face) const { return ::GetTextFace(m_hDC, count, face); }
    int GetTextFace(CString& face) const;
    // With a size of 0 and a NULL buffer it returns the number of bytes needed, so the usual use
    // is two calls.
    DWORD GetGlyphOutline(UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD size, LPVOID buffer, const MAT2* matrix) const {
        return ::GetGlyphOutline(m_hDC, ch, format, metrics, size, buffer, matrix);
    }

    // Icons and states.
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
    BOOL DrawIconEx(int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background, UINT flags) {
        return ::DrawIconEx(m_hDC, x, y, icon, cx, cy, step, background, flags);
    }
    BOOL DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr);
    // Only the CBrush* form has a default brush. If both had one, a call that leaves the brush out
    // would be ambiguous.
    BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush);
    BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush* brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix, int length, HBRUSH brush);
    // With the defaults, an ampersand marks the next character as a mnemonic, and the text must be
    // NUL-terminated. Pass FALSE for prefix to draw ampersands as they are.
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix = TRUE, int length = 0,
                   CBrush* brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, HBRUSH brush);
    BOOL DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, CBrush* brush = nullptr);
};
