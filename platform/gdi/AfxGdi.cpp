/*
 * Carries out the wrappers of GDI handles: attaching and releasing objects, and turning raw
 * handles back into wrapper pointers. Two maps under one lock hold the temporary wrappers, so
 * asking again for a live handle gives the same pointer. A hook installed during static
 * initialisation drops a temporary when its handle goes. Selection methods pass the caller's
 * handle to GDI and send the replaced handle through FromHandle, so old objects come back as
 * temporaries. The drawing helpers build fills, bevels and state drawing on a few GDI calls.
 */
#include "platform/gdi/AfxGdi.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace gdi {
extern void (*g_onHandleGone)(const void* handle);
}

namespace {

// One lock guards both maps. Being a function-local static, it is created on first use, whatever
// order the program's static objects are initialised in.
std::mutex& TempLock() {
    static std::mutex m;
    return m;
}
// Temporaries of objects that live to the end (stock objects) stay reachable.
std::unordered_map<const void*, CGdiObject*>& TempObjects() {
    static auto* map = new std::unordered_map<const void*, CGdiObject*>;
    return *map;
}
std::unordered_map<const void*, CDC*>& TempDcs() {
    static auto* map = new std::unordered_map<const void*, CDC*>;
    return *map;
}

// A temporary wrapper never deletes its handle: it is let go first.
void HandleGone(const void* handle) {
    // The wrappers are taken out of the maps under the lock but deleted after it is released, so
    // their destructors never run while it is held.
    CGdiObject* object = nullptr;
    CDC* dc = nullptr;
    {
        std::lock_guard<std::mutex> g(TempLock());
        auto it = TempObjects().find(handle);
        if (it != TempObjects().end()) {
            object = it->second;
            TempObjects().erase(it);
        }
        auto jt = TempDcs().find(handle);
        if (jt != TempDcs().end()) {
            dc = jt->second;
            TempDcs().erase(jt);
        }
    }
    if (object) {
        // With the handle cleared, the destructor's DeleteObject returns at once. Otherwise it
        // would delete a handle that is already going away.
        object->m_hObject = nullptr;
        delete object;
    }
    if (dc) {
        dc->m_hDC = dc->m_hAttribDC = nullptr;
        delete dc;
    }
}

// Its constructor runs during static initialisation and sets the hook; until then no temporary is
// dropped.
struct Installer {
    Installer() { gdi::g_onHandleGone = HandleGone; }
} g_installer;

// The concrete class matters: the typed FromHandle functions rely on dynamic_cast to tell the
// kinds apart. A handle of another kind gets no wrapper.
CGdiObject* MakeWrapper(HGDIOBJ h) {
    switch (::GetObjectType(h)) {
        case OBJ_PEN: return new CPen;
        case OBJ_BRUSH: return new CBrush;
        case OBJ_FONT: return new CFont;
        case OBJ_BITMAP: return new CBitmap;
        case OBJ_PAL: return new CPalette;
        case OBJ_REGION: return new CRgn;
        default: return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// CGdiObject

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object) return FALSE;
    // A wrapper that already holds an object keeps it, and the new one is deleted so that a
    // repeated Create call doesn't leak. After this FALSE the caller must not use the passed
    // handle.
    if (m_hObject) {
        ::DeleteObject(object);
        return FALSE;
    }
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs first, so the member is already null when the handle goes. On a temporary
    // wrapper the call can end in HandleGone deleting this very object, so no member may be
    // touched after it.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    if (!object) return nullptr;
    // Asked before the map's lock is taken: deleting a handle takes the locks the
    // other way round.
    std::unique_ptr<CGdiObject> made(MakeWrapper(object));
    if (!made) return nullptr;
    std::lock_guard<std::mutex> g(TempLock());
    auto it = TempObjects().find(object);
    if (it != TempObjects().end()) return it->second;
    // The handle is stored only once the map is known to have no entry. A spare wrapper dropped by
    // the early return above is still empty, so destroying it leaves the live handle alone.
    made->m_hObject = object;
    CGdiObject* w = made.release();
    TempObjects()[object] = w;
    return w;
}

// These casts give NULL when the handle is of a different kind than the class asked for, such as a
// brush handle passed to CPen.
CPen* CPen::FromHandle(HPEN pen) { return dynamic_cast<CPen*>(CGdiObject::FromHandle(pen)); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return dynamic_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
CFont* CFont::FromHandle(HFONT font) { return dynamic_cast<CFont*>(CGdiObject::FromHandle(font)); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
CPalette* CPalette::FromHandle(HPALETTE palette) { return dynamic_cast<CPalette*>(CGdiObject::FromHandle(palette)); }
CRgn* CRgn::FromHandle(HRGN region) { return dynamic_cast<CRgn*>(CGdiObject::FromHandle(region)); }

BOOL CFont::CreatePointFont(int size, LPCTSTR face, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = size;
    // The structure was zeroed, so copying at most LF_FACESIZE - 1 characters leaves a terminator
    // even when a long name is cut.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
    if (!font) return FALSE;
    LOGFONT lf = *font;
    int dpi = 96;
    if (dc && dc->m_hAttribDC) dpi = ::GetDeviceCaps(dc->m_hAttribDC, LOGPIXELSY);
    // A height of 120 (12 points) at 96 dpi gives 96 × 120 / 720 = 16, stored as -16. A negative
    // height asks GDI for character height rather than cell height, and the sign of the input
    // makes no difference.
    int h = MulDiv(dpi, lf.lfHeight, 720);
    lf.lfHeight = -(h < 0 ? -h : h);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) { return Attach(::CreateHalftonePalette(dc ? dc->m_hDC : nullptr)); }

// For a palette, GetObject fills a single WORD with the number of entries. An empty wrapper or a
// failed call gives 0.
int CPalette::GetEntryCount() const {
    WORD n = 0;
    if (!::GetObject(m_hObject, sizeof(n), &n)) return 0;
    return n;
}

// ---------------------------------------------------------------------------
// CDC

CDC::~CDC() {
    // The context is released with DeleteDC, so one that has to be released in another way must be
    // detached before the wrapper is destroyed.
    if (m_hDC) DeleteDC();
}

BOOL CDC::Attach(HDC dc) {
    if (!dc) return FALSE;
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // As with CGdiObject::DeleteObject, a temporary wrapper may be gone once this call returns.
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

CDC* CDC::FromHandle(HDC dc) {
    if (!dc || !::GetObjectType(dc)) return nullptr;  // before the map's lock, as above
    std::lock_guard<std::mutex> g(TempLock());
    auto it = TempDcs().find(dc);
    if (it != TempDcs().end()) return it->second;
    // A dead handle was turned away above, so a map entry is made only for a handle that GDI still
    // recognised.
    CDC* w = new CDC;
    w->m_hDC = w->m_hAttribDC = dc;
    TempDcs()[dc] = w;
    return w;
}

// The result wraps the replaced handle and is a different object from the CPen the caller may have
// made for it. The usual pattern is to keep the result and select it back before the new pen is
// destroyed.
CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
// Palettes have their own GDI call because the general SelectObject doesn't accept them.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, static_cast<HPALETTE>(palette ? palette->m_hObject : nullptr), forceBackground));
}
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette* CDC::GetCurrentPalette() const {
    return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

CPoint CDC::SetBrushOrg(int x, int y) {
    // GDI writes the previous origin here; preset zeros mean a failed call returns (0, 0).
    POINT p{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::GetBrushOrg() const {
    POINT p{0, 0};
    ::GetBrushOrgEx(m_hDC, &p);
    return CPoint(p);
}
CPoint CDC::MoveTo(int x, int y) {
    POINT p{0, 0};
    ::MoveToEx(m_hDC, x, y, &p);
    return CPoint(p);
}
CPoint CDC::GetCurrentPosition() const {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return CPoint(p);
}

// Opaque text output with no characters paints just the rectangle in the background colour, so no
// brush has to be created or selected.
void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
    ::SetBkColor(m_hDC, colour);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    // The right and bottom edges are exclusive: x = 10 with cx = 5 fills columns 10 to 14.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, colour);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// Top and left edges in the first colour, right and bottom in the second.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // The first two strips stop one pixel short, leaving the top right and bottom left corners to
    // the second colour. For x = 10, y = 20, cx = 5, cy = 4 the top strip covers columns 10 to 13,
    // and the right strip is column 14, rows 20 to 23.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const {
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, length, &s);
    return CSize(s);
}

int CDC::GetTextFace(CString& face) const {
    // Zeroed first, so a failed call leaves the caller's string empty instead of holding stray
    // bytes.
    char buffer[LF_FACESIZE] = {0};
    int n = ::GetTextFace(m_hDC, LF_FACESIZE, buffer);
    face = buffer;
    return n;
}

// The DrawState overloads add the image type to the flags themselves, so callers pass just the
// state bits. The forms taking CBrush* unwrap it and forward to the HBRUSH ones.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, pt.x, pt.y, size.cx, size.cy,
                       flags | DST_BITMAP);
}
BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush) {
    return DrawState(pt, size, static_cast<HBITMAP>(bitmap ? bitmap->m_hObject : nullptr), flags,
                     static_cast<HBRUSH>(brush ? brush->m_hObject : nullptr));
}
BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush) {
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, pt.x, pt.y, size.cx, size.cy,
                       flags | DST_ICON);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush* brush) {
    return DrawState(pt, size, icon, flags, static_cast<HBRUSH>(brush ? brush->m_hObject : nullptr));
}
BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix, int length, HBRUSH brush) {
    // The length travels in the WPARAM; 0 tells GDI to measure a NUL-terminated string itself.
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(length), pt.x, pt.y,
                       size.cx, size.cy, flags | (prefix ? DST_PREFIXTEXT : DST_TEXT));
}
BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix, int length, CBrush* brush) {
    return DrawState(pt, size, text, flags, prefix, length, static_cast<HBRUSH>(brush ? brush->m_hObject : nullptr));
}
// The procedure does the drawing and receives data unchanged, so what data points to must stay
// valid during the call.
BOOL CDC::DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, HBRUSH brush) {
    return ::DrawState(m_hDC, brush, proc, data, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_COMPLEX);
}
BOOL CDC::DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, CBrush* brush) {
    return DrawState(pt, size, proc, data, flags, static_cast<HBRUSH>(brush ? brush->m_hObject : nullptr));
}
