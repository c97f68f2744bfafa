// The caption tips' show and hide rules, apart from the popup window that
// carries them: the tooltip window feeds the relayed mouse messages and its
// timer ticks in, and does what the rules ask through the hooks.
#pragma once

#include <vector>

#include "platform/gdi/Rect.h"
#include "platform/text/CString.h"
#include "platform/ui/Messages.h"

#ifndef WM_MBUTTONDOWN
#define WM_MBUTTONDOWN 0x0207
#endif
#ifndef WM_MBUTTONUP
#define WM_MBUTTONUP 0x0208
#endif

#define IDT_TIP_SHOW 2100
#define IDT_TIP_HIDE 2200
enum { TIP_SHOW_DELAY = 1200, TIP_SHOW_TIME = 3000 };

struct TIPINFO {
    CString text;
    RECT rect;  // in the main window's window coordinates
    int id;
};

class CCaptionTips {
public:
    virtual ~CCaptionTips() = default;

    void AddTip(LPCTSTR text, const RECT* rect, int id);
    // A mouse message at p, relative to the main window's top-left corner. Only
    // the client mouse moves and button presses and releases count.
    void RelayMouse(UINT message, POINT p);
    // IDT_TIP_SHOW or IDT_TIP_HIDE has ticked.
    void OnTipTimer(UINT_PTR id);

    int GetCurrent() const { return m_nCurrent; }
    BOOL IsPending() const { return m_bPending; }

protected:
    virtual void TipSetTimer(UINT_PTR id, UINT periodMs) = 0;
    virtual void TipKillTimer(UINT_PTR id) = 0;
    virtual void TipShow() = 0;  // without activating
    virtual void TipHide() = 0;
    // Size the popup to the text, put it below the cursor and give it the text.
    virtual void TipPlace(const CString& text) = 0;

    std::vector<TIPINFO> m_aTips;
    int m_nCurrent = -1;
    BOOL m_bPending = FALSE;

private:
    void Idle();
};
