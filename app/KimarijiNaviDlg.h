// The kimari-ji navigator: a small tool window listing the hundred upper verses,
// each poem still in play with its kimari-ji in red. The card games report the
// start of a game and every poem read (through the main window); the window
// reports its own showing and hiding to its owner.
#pragma once

#include "game/GameIds.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Wnd.h"

class CKimarijiListBox : public CListBox {
public:
    ~CKimarijiListBox() override;
    // An item's first value − 1 characters in red, the rest black; grey when its
    // value is 0 (out of play); at most 13 characters.
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    CFont m_font;
    int m_nFontLogPixels = 0;
};

class CKimarijiNaviDlg : public CDialog {
public:
    enum { POEMS = 100, ITEM_HEIGHT = 14 };

    explicit CKimarijiNaviDlg(CWnd* owner = nullptr);
    ~CKimarijiNaviDlg() override;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnClose() override;
    void OnOK() override { OnClose(); }
    void OnCancel() override { OnClose(); }
    BOOL OnNcActivate(BOOL active) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT OnNcHitTest(CPoint point) override;

    void OnSortRadio();
    void SortOrder();
    // The item value of poem index + 1: 0 out of play, else one more than the
    // characters needed to tell it from every other poem in play.
    int KimariLength(int index);
    void UpdateKimariLengths();
    void DrawFrame();

    CWnd* m_pOwner = nullptr;
    BOOL m_abInPlay[POEMS] = {};
    int m_anOrder[POEMS] = {};
    int m_anValue[POEMS + 1] = {};
    BOOL m_bActive = 0;
    RECT m_rcClose{0, 0, 0, 0};
    CKimarijiListBox m_list;
    int m_nOrder = -1;
    CButton m_btnNumber;
    CButton m_btnReading;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void FillList();
    // Each item's data from the value of the poem at its place, drawn at once.
    void RefreshItems();
};
