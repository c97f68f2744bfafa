// The up-down control: two arrows that step an integer within a range, ask the
// parent first (WM_NOTIFY with UDN_DELTAPOS; a non-zero answer refuses the
// step) and, with UDS_SETBUDDYINT, show the integer in their buddy window. With
// UDS_AUTOBUDDY the buddy is the control made just before it; UDS_ALIGNRIGHT
// moves the arrows onto the buddy's right edge; UDS_ARROWKEYS lets the buddy's
// Up and Down keys step it too.
#pragma once

#include "platform/ui/Wnd.h"

class QWidget;

#ifndef WM_NOTIFY
#define WM_NOTIFY 0x004E
#endif
#define UDN_DELTAPOS (-722)

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    int code;
};

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const;
    // The position; with a buddy integer it is read from the buddy's text first.
    int SetPos32(int pos);
    int GetPos32() const;
    int SetPos(int pos) { return SetPos32(pos); }
    int GetPos() const { return GetPos32(); }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    // One press of an arrow: +1 up, -1 down, as the mouse or the buddy's keys make it.
    BOOL Step(int delta);
};

namespace ui {
// The widget of an up-down item of a dialog template; buddy may be NULL.
QWidget* CreateUpDownWidget(QWidget* parent, DWORD style, CWnd* buddy);
// Once placed: with UDS_ALIGNRIGHT the arrows move onto the buddy's right edge.
void PlaceUpDown(QWidget* widget);
}  // namespace ui
