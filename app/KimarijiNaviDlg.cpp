/*
 * Keeps track of which of the hundred poems are still in play and colours each upper verse to show
 * how much of it tells the poem apart. ID_NAVI_TAKEN and ID_NAVI_RESET change m_abInPlay; from it
 * UpdateKimariLengths works out m_anValue, indexed by poem number, and RefreshItems copies those
 * values into the rows' item data, from which DrawItem picks its colours. m_anOrder links rows to
 * poems, so it must be sorted before the list is filled. Closing only hides the window, so its
 * state goes on following the game.
 */
#include "app/KimarijiNaviDlg.h"

#include <algorithm>

#include "app/ColorControls.h"
#include "app/NaviKimari.h"
#include "app/ToolCaption.h"
#include "game/PoemTable.h"
#include "res/Dialogs.h"

namespace {

const COLORREF kRed = 0x0000FF;
const COLORREF kGrey = 0x808080;
const COLORREF kBlack = 0x000000;
const int kShownCharacters = 13;


}  // namespace

CKimarijiListBox::~CKimarijiListBox() = default;

void CKimarijiListBox::DrawItem(LPDRAWITEMSTRUCT item) {
    // An item the list does not hold has nothing to draw.
    if (!item || static_cast<int>(item->itemID) < 0 || static_cast<int>(item->itemID) >= GetCount()) return;
    CString text;
    GetText(static_cast<int>(item->itemID), text);
    // The texts hold two bytes to a character, here and in the DrawText call.
    const int characters = text.GetLength() / 2;
    const int value = static_cast<int>(item->itemData);
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc) return;
    // The font is made once for the screen's resolution rather than for every item.
    const int logPixels = ScreenLogPixels();
    if (!m_font.GetSafeHandle() || m_nFontLogPixels != logPixels) {
        m_font.DeleteObject();
        // The size is in tenths of a point: 90 at 96 dots an inch, 45 at 192, so the glyphs stay
        // 12 pixels high and suit the 12-pixel step below.
        m_font.CreatePointFont(MulDiv(90, 96, logPixels), "ＭＳ ゴシック");
        m_nFontLogPixels = logPixels;
    }
    CFont* old = dc->SelectObject(&m_font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF colour = value ? kRed : kGrey;
    const RECT& r = item->rcItem;
    for (int i = 0; i < std::min(characters, kShownCharacters); ++i) {
        // With value 4 the characters at 0, 1 and 2 are red and the one at 3 turns the rest black;
        // value 1 is black from the start, and value 0 stays grey.
        if (value && i + 1 == value) colour = kBlack;
        dc->SetTextColor(colour);
        RECT cell{r.left + 8 + 12 * i, r.top, r.left + 31 + 12 * i, r.top + 11};
        dc->DrawText(text.GetString() + 2 * i, 2, &cell, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    dc->SetBkMode(oldMode);
    if (old) dc->SelectObject(old);
}

CKimarijiNaviDlg::CKimarijiNaviDlg(CWnd* owner) : CDialog(IDD_NAVIGATOR), m_pOwner(owner) {}

CKimarijiNaviDlg::~CKimarijiNaviDlg() = default;

void CKimarijiNaviDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAVI_LIST, m_list);
    DDX_Control(dx, IDC_ORDER_NUMBER, m_btnNumber);
    DDX_Control(dx, IDC_ORDER_READING, m_btnReading);
    DDX_Radio(dx, IDC_ORDER_NUMBER, m_nOrder);
}

BOOL CKimarijiNaviDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nOrder = 0;
    UpdateData(FALSE);
    SortOrder();
    std::fill(std::begin(m_abInPlay), std::end(m_abInPlay), TRUE);
    UpdateKimariLengths();
    RECT client;
    GetClientRect(&client);
    const int W = client.right, H = client.bottom;
    RECT radio;
    m_btnReading.GetWindowRect(&radio);
    const int h = radio.bottom - radio.top;
    m_btnNumber.SetWindowPos(nullptr, 10, 26, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_btnReading.SetWindowPos(nullptr, W / 2, 26, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The list ends 2 pixels above the client's bottom: (h + 26) + (H - h - 28) = H - 2.
    m_list.SetWindowPos(nullptr, 2, h + 26, W - 4, H - h - 28, SWP_NOZORDER);
    FillList();
    return TRUE;
}

void CKimarijiNaviDlg::SortOrder() {
    for (int i = 0; i < POEMS; ++i) m_anOrder[i] = i + 1;
    if (m_nOrder == 1) SortByUpperKana(m_anOrder, POEMS);
}

int CKimarijiNaviDlg::KimariLength(int index) {
    if (index < 0 || index >= POEMS) return 0;
    // One longer than the poem count because the values are indexed by poem number, from 1, while
    // index starts at 0.
    int values[POEMS + 1];
    NaviKimariValues(m_abInPlay, values);
    return values[index + 1];
}

void CKimarijiNaviDlg::UpdateKimariLengths() { NaviKimariValues(m_abInPlay, m_anValue); }

void CKimarijiNaviDlg::FillList() {
    m_list.ResetContent();
    for (int i = 0; i < POEMS; ++i) {
        const int poem = m_anOrder[i];
        const int at = m_list.AddString(PoemTable[poem].upperKana);
        m_list.SetItemData(at, static_cast<DWORD_PTR>(m_anValue[poem]));
    }
    m_list.SetItemHeight(0, ITEM_HEIGHT);
}

void CKimarijiNaviDlg::RefreshItems() {
    // Relies on row i still showing poem m_anOrder[i], as FillList left it; only the values
    // change, so the texts need not be added again.
    for (int i = 0; i < POEMS; ++i) m_list.SetItemData(i, static_cast<DWORD_PTR>(m_anValue[m_anOrder[i]]));
    m_list.Invalidate();
    m_list.UpdateWindow();
}

BOOL CKimarijiNaviDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam == ID_NAVI_RESET) {
        std::fill(std::begin(m_abInPlay), std::end(m_abInPlay), TRUE);
        UpdateKimariLengths();
        RefreshItems();
        return TRUE;
    }
    if (wParam == ID_NAVI_TAKEN) {
        // Only a poem number leaves play; anything else changes nothing.
        if (lParam < 1 || lParam > POEMS) return TRUE;
        m_abInPlay[lParam - 1] = FALSE;
        UpdateKimariLengths();
        RefreshItems();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_ORDER_NUMBER || LOWORD(wParam) == IDC_ORDER_READING)) {
        OnSortRadio();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CKimarijiNaviDlg::OnSortRadio() {
    UpdateData(TRUE);
    SortOrder();
    // A new order changes the texts of the rows, so the list is filled again rather than
    // refreshed.
    FillList();
    m_list.Invalidate();
    m_list.UpdateWindow();
}

void CKimarijiNaviDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    // Told only when there is someone to tell.
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->PostMessage(WM_COMMAND, ID_NAVI_SHOWN, show ? 1 : 0);
}

void CKimarijiNaviDlg::OnClose() { ShowWindow(SW_HIDE); }

void CKimarijiNaviDlg::OnLButtonUp(UINT flags, CPoint point) {
    if (PtInRect(&m_rcClose, point)) ShowWindow(SW_HIDE);
    CDialog::OnLButtonUp(flags, point);
}

LRESULT CKimarijiNaviDlg::OnNcHitTest(CPoint point) {
    // Answering for the caption first lets the band drag the window while the close box still gets
    // its clicks as client clicks.
    UINT hit = ToolCaptionHitTest(this, point, m_rcClose);
    if (hit != HTNOWHERE) return hit;
    return CDialog::OnNcHitTest(point);
}

BOOL CKimarijiNaviDlg::OnNcActivate(BOOL active) {
    m_bActive = active;
    CDialog::OnNcActivate(active);
    DrawFrame();
    return TRUE;
}

void CKimarijiNaviDlg::OnPaint() {
    CPaintDC dc(this);
    DrawFrame();
}

void CKimarijiNaviDlg::DrawFrame() {
    // The close box found while drawing is kept for OnLButtonUp and OnNcHitTest; until the first
    // drawing it is empty and takes no click.
    if (m_hWnd) m_rcClose = DrawToolCaption(this, m_bActive, "決まり字ナビゲーション");
}
