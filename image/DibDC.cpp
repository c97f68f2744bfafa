#include "image/DibDC.h"

#include <mutex>
#include <unordered_map>

namespace {

// The bitmap a fresh memory context holds, which lives as long as the stock
// objects do.
HGDIOBJ DefaultBitmap() {
    static const HGDIOBJ bitmap = [] {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ b = dc ? GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
        if (dc) ::DeleteDC(dc);
        return b;
    }();
    return bitmap;
}

bool IsStockObject(HGDIOBJ h) {
    if (h == DefaultBitmap()) return true;
    for (int i = WHITE_BRUSH; i <= DC_PEN; ++i)
        if (GetStockObject(i) == h) return true;
    return false;
}

// The object a context held before, as a wrapper. Stock objects are never
// deleted, so their wrappers are kept here for the program's life; any other
// handle gets the class library's temporary wrapper, which goes with it.
template <class T, class H>
T* WrapperOf(HGDIOBJ h) {
    if (!h) return nullptr;
    if (!IsStockObject(h)) return T::FromHandle(static_cast<H>(h));
    static std::mutex lock;
    static auto* kept = new std::unordered_map<HGDIOBJ, T*>;
    std::lock_guard<std::mutex> hold(lock);
    T*& w = (*kept)[h];
    if (!w) {
        w = new T;
        w->m_hObject = h;
    }
    return w;
}

}  // namespace

CDibDC::~CDibDC() {
    try {
        if (!m_bOwnsDC) {
            HDC dc = Detach();
            if (m_pLender && dc) m_pLender->Attach(dc);
        } else if (m_hDC) {
            if (m_bBitmapSaved) ::SelectObject(m_hDC, m_pOldBitmap ? m_pOldBitmap->m_hObject : nullptr);
            if (m_bPenSaved && m_pOldPen) ::SelectObject(m_hDC, m_pOldPen->m_hObject);
            if (m_bBrushSaved && m_pOldBrush) ::SelectObject(m_hDC, m_pOldBrush->m_hObject);
            if (m_bFontSaved && m_pOldFont) ::SelectObject(m_hDC, m_pOldFont->m_hObject);
            RestoreDC(m_nSavedDC);
            DeleteDC();
        }
    } catch (...) {
    }
}

void CDibDC::Borrow(CDC* lender) {
    if (!lender) return;
    HDC dc = lender->Detach();
    Attach(dc);
    m_bOwnsDC = FALSE;
    m_pLender = lender;
    if (dc) SetMapMode(MM_TEXT);
}

BOOL CDibDC::CreateMemoryDC(CDib* image) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) return FALSE;
    Attach(dc);
    m_bOwnsDC = TRUE;
    m_nSavedDC = SaveDC();
    HGDIOBJ replaced = ::SelectObject(m_hDC, image ? image->m_hObject : nullptr);
    m_pOldBitmap = WrapperOf<CBitmap, HBITMAP>(replaced);
    m_bBitmapSaved = TRUE;
    SetMapMode(MM_TEXT);
    return TRUE;
}

namespace {

// The remembering selection of one kind: the object the context held before the
// first call stays remembered (put back before each new selection), and every
// call returns it.
template <class T, class H>
T* SelectRemembered(HDC dc, CGdiObject* object, CGdiObject*& old, BOOL& saved) {
    try {
        if (saved && old) ::SelectObject(dc, old->m_hObject);
        saved = TRUE;
        T* replaced = WrapperOf<T, H>(::SelectObject(dc, object ? object->m_hObject : nullptr));
        old = replaced;
        return replaced;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

CFont* CDibDC::SelectObject(CFont* font) {
    return SelectRemembered<CFont, HFONT>(m_hDC, font, m_pOldFont, m_bFontSaved);
}

CBitmap* CDibDC::SelectObject(CBitmap* bitmap) {
    return SelectRemembered<CBitmap, HBITMAP>(m_hDC, bitmap, m_pOldBitmap, m_bBitmapSaved);
}

CBrush* CDibDC::SelectObject(CBrush* brush) {
    return SelectRemembered<CBrush, HBRUSH>(m_hDC, brush, m_pOldBrush, m_bBrushSaved);
}

CPen* CDibDC::SelectObject(CPen* pen) {
    return SelectRemembered<CPen, HPEN>(m_hDC, pen, m_pOldPen, m_bPenSaved);
}

int CDibDC::SelectObject(CRgn* region) {
    try {
        return CDC::SelectObject(region);
    } catch (...) {
        return 0;
    }
}
