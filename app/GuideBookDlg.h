// The guidebook (虎の巻): a tool window of illustrated help pages grouped in
// chapters, drawn by the program into a 640 × 400 page image. The reader moves
// by chapter tabs, page arrows, underlined links and a back button with a
// history of the pages visited.
#pragma once

#include "app/GuideBook.h"
#include "image/Dib.h"
#include "platform/ui/Wnd.h"

#define ID_GUIDE_OPEN 100
#define IDT_PAGE_BLINK 100

struct GuideLink {
    int chapter;  // 0: a free slot
    int page;
    RECT rect;    // window coordinates
};

class CGuideBookDlg : public CDialog {
public:
    enum { LINK_SLOTS = 64, HISTORY_SIZE = 256, TAB_COUNT = 5 };

    explicit CGuideBookDlg(CWnd* parent = nullptr);
    ~CGuideBookDlg() override;

    BOOL Create(CWnd* main);
    BOOL DestroyWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // The way in from outside: the help button, links and ID_GUIDE_OPEN.
    void Navigate(int chapter, int page);

    void OnPaint() override;
    BOOL OnNcActivate(BOOL active) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    LRESULT OnNcHitTest(CPoint point) override;

    void DrawFrame();
    void SelectChapter();
    void RenderPage(const char* title, const PageElement* table);
    void DrawPageHeader(const char* header, const char* title, int page, int pages);
    void DrawPageText(const RECT& rect, const char* text, COLORREF colour, int font);
    void DrawImage(int id, int x, int y, int w, int h);
    void DrawPageButtons();
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int type);
    void AddLink(const RECT& rect, int chapter, int page);
    int HitTestLink(CPoint point, int* page) const;
    void PushHistory(int chapter, int page);

    BOOL m_bActive = 0;
    CDib m_dibPage;
    CFont m_aFont[GUIDE_FONT_COUNT];
    GuideLink m_aLink[LINK_SLOTS] = {};
    struct HistoryEntry {
        int chapter, page;
    } m_aHistory[HISTORY_SIZE] = {};
    int m_nHistTop = -1;
    int m_nHistCount = 0;
    BOOL m_bPrevArrow = 0;
    BOOL m_bNextArrow = 0;
    RECT m_rcClose{0, 0, 0, 0};
    RECT m_rcPrevArrow{0, 0, 0, 0};
    RECT m_rcNextArrow{0, 0, 0, 0};
    RECT m_rcTab[TAB_COUNT] = {};
    int m_nPage = 0;
    int m_nPages = 0;
    int m_nChapter = 0;
    int m_nBlink = 0;
    HCURSOR m_hHandCursor = nullptr;
    HCURSOR m_hArrowCursor = nullptr;

private:
    // The page on show becomes (chapter, page), pushed when it differs.
    void ShowPage(int chapter, int page);
    // The arrows: the page before or after, pushed, drawn and shown.
    void TurnPage(int delta);
    bool OverActiveSpot(CPoint point) const;
};

// The chapter ids of the five tabs, in order.
extern const int g_aGuideTabChapters[CGuideBookDlg::TAB_COUNT];
