// CDib: the one image type. A DIB section with its own BITMAPINFO copy, a
// palette, an optional 1-bit transparency mask made from a key colour, a
// recursive per-object lock and a drawing interface (through CDibDC) that draws
// into the image.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Rect.h"
#include "platform/text/CString.h"

class CDibDC;

// The 16 standard colours and the 256-colour default table of 8-bit blanks.
extern const RGBQUAD DefaultColorTable16[16];
extern const RGBQUAD (&DefaultColorTable256)[256];

// The default info block of a blank image: a 1064-byte heap block (delete[] as
// BYTE*, or FreeDibInfo). *size receives the part that matters. NULL for a depth
// other than 1, 4, 8, 16, 24 and 32.
BITMAPINFO* CreateDibInfo(int bpp, int width, int height, int* size);
void FreeDibInfo(BITMAPINFO* info);

// The key value meaning "no transparency".
#define DIB_NO_KEY ((COLORREF)-1)

class CDib : public CBitmap {
public:
    CDib();
    CDib(int bpp, int width, int height, COLORREF key);
    CDib(HINSTANCE hInst, UINT id, COLORREF key);
    CDib(HANDLE h, COLORREF key);
    ~CDib() override;

    // The object lock: recursive for its owner thread.
    void Lock();
    void Unlock();

    // Transparency mask.
    virtual void FillMask(CDib* mask);
    virtual void ClearMaskBit(CDib* mask, int x, int y);
    virtual void SetTransparentColor(COLORREF key);
    virtual void BuildMask32(COLORREF key);
    virtual void BuildMask24(COLORREF key);
    virtual void BuildMask16(COLORREF key);
    virtual void BuildMask8(COLORREF key);
    virtual void BuildMask4(COLORREF key);
    virtual void SetMaskColor(COLORREF key);
    virtual CBitmap* GetMask();

    // Creation.
    virtual BOOL Attach(HANDLE h, COLORREF key);
    virtual BOOL CreateFromPackedDib(const BITMAPINFO* dib, COLORREF key);
    virtual BOOL Create(const BITMAPINFO* info, const void* bits, COLORREF key);
    // Create, with only tableEntries entries of info's colour table present
    // (-1: all the colour count says); the others are taken as black.
    BOOL CreateWithTable(const BITMAPINFO* info, int tableEntries, const void* bits, COLORREF key);
    virtual BOOL LoadFile(LPCTSTR path, COLORREF key);
    virtual BOOL LoadFile(const CString& path, COLORREF key);
    virtual BOOL LoadBitmap(HINSTANCE hInst, UINT id, COLORREF key);
    virtual BOOL LoadBitmap(HINSTANCE hInst, LPCTSTR name, COLORREF key);
    virtual BOOL CreateBlank(int bpp, int width, int height, COLORREF key);

    // Accessors.
    virtual BOOL IsValid();
    virtual CBitmap* GetBitmap();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual DWORD GetImageSize();
    virtual void* GetBits(int* size);
    virtual BITMAPINFO* GetBitmapInfo();
    virtual BYTE* GetPixelAddress(int x, int y);

    // Drawing the image onto a device context.
    virtual void StretchBltTiled(CDC* dst, int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc,
                                 int cySrc, DWORD rop);
    virtual void DrawEx(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop,
                        UINT flags);

    // BMP file images.
    virtual BYTE* CreateBmpImage(int* size);
    virtual BOOL SaveFile(LPCTSTR path);

    virtual void Draw(CDC* dst, int x, int y, int cx = 0, int cy = 0, int xSrc = 0, int ySrc = 0, DWORD rop = SRCCOPY);
    virtual void StretchDraw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                             DWORD rop = SRCCOPY);
    virtual void TileDraw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop = SRCCOPY);

    virtual BOOL DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, CBrush* brush);
    virtual BOOL DrawState(CPoint pt, CSize size, DRAWSTATEPROC proc, LPARAM data, UINT flags, HBRUSH brush);
    virtual BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix, int length, CBrush* brush);
    virtual BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefix, int length, HBRUSH brush);
    virtual BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush* brush);
    virtual BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush);
    virtual BOOL DrawState(CPoint pt, CDib* image, UINT flags, CBrush* brush);
    virtual BOOL DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush);
    virtual BOOL DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush);
    virtual BOOL DrawStateTo(CDC* dst, int x, int y, UINT flags, CBrush* brush);

    virtual void SelectPalette(CDC* dc);
    virtual COLORREF GetNearestColor(COLORREF c);

    // The second drawing path draws through the ordinary blit.
    virtual BOOL DrawVfw(BOOL stretch, CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc,
                         int cySrc, DWORD rop);
    virtual BOOL DrawVfw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop);
    virtual BOOL StretchDrawVfw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                                DWORD rop);

    virtual BOOL GrabScreen(int x, int y, int cx, int cy, int xScreen, int yScreen);

    // A persistent drawing context: state set by one call stays for the next;
    // the lock is held one level until EndDraw.
    virtual void BeginDraw();
    virtual void EndDraw();

    virtual COLORREF SetTextColor(COLORREF c);
    virtual COLORREF GetTextColor();
    virtual COLORREF SetBkColor(COLORREF c);
    virtual COLORREF GetBkColor();
    virtual int SetBkMode(int mode);
    virtual int GetBkMode();
    virtual int SetMapMode(int mode);
    virtual int GetMapMode();
    virtual BOOL TextOut(int x, int y, const CString& text);
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int length);
    virtual void TextOut(int x, int y, CString text, COLORREF colour, int pointSize, CString face);
    virtual void TextOut(int x, int y, LPCTSTR text, int length, COLORREF colour, int pointSize, LPCTSTR face);
    virtual int DrawText(const CString& text, LPRECT rect, UINT format);
    virtual int DrawText(LPCTSTR text, int length, LPRECT rect, UINT format);
    virtual int DrawText(const CString& text, LPRECT rect, UINT format, COLORREF colour, int pointSize, CString face);
    virtual int DrawText(LPCTSTR text, int length, LPRECT rect, UINT format, COLORREF colour, int pointSize,
                         LPCTSTR face);
    virtual void CalcTextRect(LPRECT rect, CString text, int pointSize, CString face);

    // Anti-aliased glyph text centred in the box (x, y, cx, cy).
    virtual void DrawSmoothText(LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height, int weight,
                                COLORREF colour, COLORREF shadow);
    virtual void DrawSmoothTextBottom(LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height,
                                      COLORREF colour, COLORREF shadow);
    virtual void DrawSmoothTextCentered(LPCSTR text, int x, int y, int cx, int cy, LPCSTR face, int height,
                                        COLORREF colour, COLORREF shadow);

    virtual COLORREF GetPixel(POINT p);
    virtual COLORREF GetPixel(int x, int y);
    virtual COLORREF SetPixel(POINT p, COLORREF c);
    virtual COLORREF SetPixel(int x, int y, COLORREF c);
    virtual BOOL SetPixelV(POINT p, COLORREF c);
    virtual BOOL SetPixelV(int x, int y, COLORREF c);
    virtual void FillSolidRect(LPCRECT rect, COLORREF colour);
    virtual void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    virtual void DrawBitmap(HBITMAP bitmap, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop);
    virtual void DrawFrom(CDib* src, int x, int y, int cx = 0, int cy = 0, int xSrc = 0, int ySrc = 0,
                          DWORD rop = SRCCOPY);
    virtual void BitBltFrom(CDC* src, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop);
    virtual void RotateFrom(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, int degrees, RECT* bounds);
    virtual void ShadeFrom(CDib* shade, int x, int y, int cx, int cy, int xSrc, int ySrc);
    virtual void StretchBitmap(HBITMAP bitmap, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                               DWORD rop);
    virtual void StretchFrom(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                             DWORD rop);
    virtual void FitFrom(CDib* src, int x, int y, int cx, int cy, DWORD rop);
    virtual void TileBitmap(HBITMAP bitmap, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop);
    virtual void TileFrom(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, DWORD rop);
    virtual BOOL DrawIcon(POINT p, HICON icon);
    virtual BOOL DrawIcon(int x, int y, HICON icon);
    virtual BOOL DrawIconEx(int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background, UINT flags);
    virtual int GetPolyFillMode();
    virtual int SetPolyFillMode(int mode);
    virtual BOOL Polygon(LPPOINT points, int count);
    virtual BOOL Polyline(LPPOINT points, int count);
    virtual BOOL PolyPolygon(LPPOINT points, LPINT counts, int polygons);
    virtual BOOL Ellipse(LPCRECT rect);
    virtual BOOL Ellipse(int l, int t, int r, int b);
    virtual BOOL Chord(LPCRECT rect, POINT start, POINT end);
    virtual BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    virtual BOOL Pie(LPCRECT rect, POINT start, POINT end);
    virtual BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    virtual BOOL Rectangle(LPCRECT rect);
    virtual BOOL Rectangle(int l, int t, int r, int b);
    virtual BOOL RoundRect(LPCRECT rect, POINT corner);
    virtual BOOL RoundRect(int l, int t, int r, int b, int w, int h);
    virtual int SelectObject(CRgn* region);
    virtual CBitmap* SelectObject(CBitmap* bitmap);
    virtual CFont* SelectObject(CFont* font);
    virtual CBrush* SelectObject(CBrush* brush);
    virtual CPen* SelectObject(CPen* pen);
    virtual CPoint MoveTo(POINT p);
    virtual CPoint MoveTo(int x, int y);
    virtual BOOL LineTo(POINT p);
    virtual BOOL LineTo(int x, int y);

    virtual HRGN CreateRegion(COLORREF key);

    // Always TRUE.
    virtual BOOL Release();
    // The caller owns the returned bitmap; everything else is released.
    virtual HBITMAP Detach();

    // State, as the image keeps it.
    int m_nColors = 0;
    int m_nHeight = 0;
    int m_nWidth = 0;
    std::atomic<DWORD> m_dwOwnerThread{0};
    int m_nLockCount = 0;
    BITMAPINFO* m_pInfo = nullptr;
    void* m_pBits = nullptr;
    CPalette m_palette;
    BITMAP m_bm{};
    CString m_strState;
    HGLOBAL m_hResource = nullptr;
    COLORREF m_crRegionKey = DIB_NO_KEY;
    CBitmap m_mask;
    CDibDC* m_pDrawDC = nullptr;

    // Entries of m_pInfo's colour table that are really there (the table of a
    // resource or cache file may be shorter than the colour count says).
    int m_nTableEntries = 0;

protected:
    void Init();
    void CreatePalette();
    // Runs op on a drawing context of this image inside the lock; the
    // persistent one while BeginDraw is in force.
    template <class Op>
    auto WithDC(Op op, decltype(op(static_cast<CDC*>(nullptr))) failure) -> decltype(failure);
    // Two images locked together take their locks in one order (by address),
    // whichever is the source: copies in both directions cannot deadlock.
    void LockWith(CDib* other);
    void UnlockWith(CDib* other);
    // Drawing another image into this one, both locked (LockWith).
    void DrawImage(CDib* src, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop,
                   UINT flags);
    // The masked draw of DrawEx, the image selected into mem.
    void MaskedDraw(CDC* dst, CDC* mem, int x, int y, int cx, int cy, int xSrc, int ySrc);
    // Draw, StretchDraw and TileDraw: locked DrawEx with the image taken out of
    // its persistent context.
    void LockedDraw(CDC* dst, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop,
                    UINT flags);
    // While BeginDraw holds the image in its context, takes it out (so that it
    // can be selected elsewhere) and gives the handle to put back; NULL if none.
    HGDIOBJ TakeOutOfDrawDC();
    void PutBackIntoDrawDC(HGDIOBJ held);
    // Takes a created DIB section as the object's bitmap: BITMAP record, size,
    // colour count by depth and pixel memory.
    void TakeSection(HBITMAP section);
    // The key's stored form in a 16-, 24- or 32-bit image (bytes of one pixel).
    DWORD ProbeKey(COLORREF key, int bytes);
    template <class Walk>
    void BuildMaskWith(Walk walk);
    BYTE NearestIndex(COLORREF c);

private:
    std::mutex m_csLock;
};

// Drawing flags of DrawEx.
#define DIB_DRAW_STRETCH 0x8000
#define DIB_DRAW_TILE 0x4000
