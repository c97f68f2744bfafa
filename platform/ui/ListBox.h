// The class library's list box, as dialog templates make it. The items (text and item data) live in the
// control's widget, so a CListBox that takes over a template's control sees the
// items the control already has. An owner-drawn list (LBS_OWNERDRAWFIXED) paints
// each visible item through WM_DRAWITEM to its parent, which reflects it to the
// control's DrawItem; the list erases its own background first.
#pragma once

#include "platform/ui/Wnd.h"

#define LB_ERR (-1)
#define ODT_LISTBOX 2

typedef ULONG_PTR DWORD_PTR;

class QWidget;

class CListBox : public CWnd {
public:
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // A fixed-height list has one height for every item (index is ignored).
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetItemRect(int index, LPRECT rect) const;
};

namespace ui {
// The widget of a list box control of the given style (LBS_*, WS_VSCROLL, WS_BORDER).
QWidget* CreateListBoxWidget(QWidget* parent, DWORD style);
}  // namespace ui
