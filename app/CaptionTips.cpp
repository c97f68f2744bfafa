/*
 * Decides from mouse messages and two timers when a tip is placed, shown and hidden. m_nCurrent is
 * -1 at rest and otherwise the index of a tip; m_bPending is set while the show delay runs.
 * Leaving the tips or pressing a button returns to rest through Idle.
 */
#include "app/CaptionTips.h"

void CCaptionTips::AddTip(LPCTSTR text, const RECT* rect, int id) {
    TIPINFO tip;
    tip.text = text;
    tip.rect = rect ? *rect : RECT{0, 0, 0, 0};
    tip.id = id;
    m_aTips.push_back(tip);
}

void CCaptionTips::Idle() {
    TipKillTimer(IDT_TIP_SHOW);
    TipKillTimer(IDT_TIP_HIDE);
    m_nCurrent = -1;
    m_bPending = FALSE;
    TipHide();
}

void CCaptionTips::RelayMouse(UINT message, POINT p) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        break;
    default:
        return;
    }
    if (p.y > 24) {
        Idle();
        return;
    }
    int found = -1;
    for (size_t i = 0; i < m_aTips.size(); ++i)
        if (PtInRect(&m_aTips[i].rect, p)) {
            found = static_cast<int>(i);
            // Where rectangles overlap, the tip added first wins.
            break;
        }
    if (found < 0) {
        Idle();
        return;
    }
    if (found != m_nCurrent) {
        TipHide();
        TipPlace(m_aTips[static_cast<size_t>(found)].text);
    }
    if (message != WM_MOUSEMOVE) {
        Idle();
        return;
    }
    // While the delay runs, moving to another button changes only the text: 800 ms on one and 400
    // ms on the next still make 1200.
    if (m_bPending || found == m_nCurrent) return;
    if (m_nCurrent == -1) {
        m_nCurrent = found;
        m_bPending = TRUE;
        TipKillTimer(IDT_TIP_HIDE);
        TipSetTimer(IDT_TIP_SHOW, TIP_SHOW_DELAY);
    } else {
        // A tip was up: the next one shows at once.
        m_nCurrent = found;
        m_bPending = FALSE;
        TipShow();
        TipKillTimer(IDT_TIP_SHOW);
        TipSetTimer(IDT_TIP_HIDE, TIP_SHOW_TIME);
    }
}

void CCaptionTips::OnTipTimer(UINT_PTR id) {
    if (id == IDT_TIP_SHOW) {
        // The timers repeat, so each is killed at its tick to act once.
        TipKillTimer(IDT_TIP_SHOW);
        TipKillTimer(IDT_TIP_HIDE);
        TipShow();
        TipSetTimer(IDT_TIP_HIDE, TIP_SHOW_TIME);
        m_bPending = FALSE;
    } else if (id == IDT_TIP_HIDE) {
        TipKillTimer(IDT_TIP_SHOW);
        TipKillTimer(IDT_TIP_HIDE);
        // m_nCurrent stays, so further moves on this button do not bring the tip back.
        TipHide();
        m_bPending = FALSE;
    }
}
