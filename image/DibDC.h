// CDibDC: the drawing context of an image. It either owns a memory DC with the
// image selected, or borrows another CDC's device context for a while and gives
// it back. It remembers the pen, brush, font and bitmap it first replaced and
// puts them back when it ends.
#pragma once

#include "image/Dib.h"

class CDibDC : public CDC {
public:
    CDibDC() = default;
    explicit CDibDC(CDib* image) { CreateMemoryDC(image); }
    ~CDibDC() override;

    void Borrow(CDC* lender);
    BOOL CreateMemoryDC(CDib* image);

    using CDC::SelectObject;
    CFont* SelectObject(CFont* font) override;
    virtual int SelectObject(CRgn* region);
    virtual CBitmap* SelectObject(CBitmap* bitmap);
    virtual CBrush* SelectObject(CBrush* brush);
    virtual CPen* SelectObject(CPen* pen);

    int m_nSavedDC = 0;
    BOOL m_bOwnsDC = FALSE;
    CDC* m_pLender = nullptr;
    CGdiObject* m_pOldPen = nullptr;
    CGdiObject* m_pOldBrush = nullptr;
    CGdiObject* m_pOldFont = nullptr;
    CGdiObject* m_pOldBitmap = nullptr;
    BOOL m_bPenSaved = FALSE;
    BOOL m_bBrushSaved = FALSE;
    BOOL m_bFontSaved = FALSE;
    BOOL m_bBitmapSaved = FALSE;
};

template <class Op>
auto CDib::WithDC(Op op, decltype(op(static_cast<CDC*>(nullptr))) failure) -> decltype(failure) {
    // An empty image has nothing to draw into (a context without it would draw
    // into the context's own stock bitmap).
    if (!m_hObject) return failure;
    Lock();
    decltype(failure) result = failure;
    {
        CDibDC dc;
        if (m_pDrawDC)
            dc.Borrow(m_pDrawDC);
        else
            dc.CreateMemoryDC(this);
        try {
            if (dc.m_hDC) result = op(&dc);
        } catch (...) {
            result = failure;
        }
    }
    Unlock();
    return result;
}
