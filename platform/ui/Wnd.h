// The class library's windows on Qt Widgets: CWnd and CDialog with their message
// handlers as virtual operations, the standard controls, window device contexts,
// the system menu, message boxes and the screen metrics. Every object here is
// made, used and destroyed on the UI thread; other threads reach windows through
// ui::PostMessage, ui::SendMessage and the timers (Messages.h).
//
// A window receives its messages through WindowProc, which dispatches to the
// handler of the message (OnPaint, OnLButtonDown ...). Each handler's own
// behaviour is the default processing (Default()), so an override that calls the
// base class gets what the system would have done. Input messages first walk the
// PreTranslateMessage chain from the window up to its top-level window; a window
// that returns TRUE there eats the message.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Rect.h"
#include "platform/text/CString.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Messages.h"

class QWidget;

// ---------------------------------------------------------------------------
// Messages beyond those of Messages.h

#define WM_CREATE 0x0001
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ICONERASEBKGND 0x0027
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_SETICON 0x0080
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
#define WM_KEYFIRST 0x0100
#define WM_SYSKEYUP 0x0105
#define WM_KEYLAST 0x0109
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209

#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

#define ICON_SMALL 0
#define ICON_BIG 1

// Mouse key flags of the mouse messages' wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Hit-test codes.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTMINBUTTON 8
#define HTCLOSE 20

// System commands.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u

#define DS_MODALFRAME 0x80u
#define DS_SETFOREGROUND 0x200u
#define DS_CENTER 0x800u

#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_CHECKBOX 0x2u
#define BS_AUTOCHECKBOX 0x3u
#define BS_RADIOBUTTON 0x4u
#define BS_3STATE 0x5u
#define BS_AUTO3STATE 0x6u
#define BS_GROUPBOX 0x7u
#define BS_USERBUTTON 0x8u
#define BS_AUTORADIOBUTTON 0x9u
#define BS_OWNERDRAW 0xBu
#define BS_TYPEMASK 0xFu
#define BS_LEFT 0x100u
#define BS_RIGHT 0x200u
#define BS_CENTER 0x300u
#define BS_TOP 0x400u
#define BS_BOTTOM 0x800u
#define BS_VCENTER 0xC00u
#define BS_MULTILINE 0x2000u
#define BS_NOTIFY 0x4000u
#define BS_FLAT 0x8000u

#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_PASSWORD 0x0020u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#define ES_NUMBER 0x2000u

#define SS_LEFT 0x0u
#define SS_CENTER 0x1u
#define SS_RIGHT 0x2u
#define SS_ICON 0x3u
#define SS_TYPEMASK 0x1Fu
#define SS_NOPREFIX 0x80u
#define SS_NOTIFY 0x100u
#define SS_CENTERIMAGE 0x200u
#define SS_SUNKEN 0x1000u

#define LBS_NOTIFY 0x0001u
#define LBS_OWNERDRAWFIXED 0x0010u
#define LBS_HASSTRINGS 0x0040u
#define LBS_NOINTEGRALHEIGHT 0x0100u
#define LBS_DISABLENOSCROLL 0x1000u
#define LBS_NOSEL 0x4000u

#define UDS_SETBUDDYINT 0x0002u
#define UDS_AUTOBUDDY 0x0010u
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_ARROWKEYS 0x0020u

// Notifications in the high word of WM_COMMAND's wParam.
#define BN_CLICKED 0
#define STN_CLICKED 0
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// Button messages and states.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_PUSHED 4
#define BST_FOCUS 8

// Edit messages.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5

// Owner drawing.
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 1
#define ODA_SELECT 2
#define ODA_FOCUS 4
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// ShowWindow and SetWindowPos.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// Virtual-key codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_KANA 0x15
#define VK_KANJI 0x19
#define VK_ESCAPE 0x1B
#define VK_CONVERT 0x1C
#define VK_NONCONVERT 0x1D
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// Menus.
#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_SEPARATOR 0x0800
#define MF_BYCOMMAND 0x0000

// Message boxes.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONERROR 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONWARNING 0x0030
#define MB_ICONINFORMATION 0x0040

// System metrics and parameters beyond the screen size of Gdi.h.
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SPI_GETWORKAREA 0x0030

#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DFACE COLOR_BTNFACE

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

class CWnd;
class CMenu;
class CDataExchange;

// ---------------------------------------------------------------------------
// Plain calls

COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
// SPI_GETWORKAREA gives the primary screen's work area into out (a RECT).
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni);
BOOL GetCursorPos(LPPOINT point);
// Moves the pointer to a point of the screen (UI thread).
BOOL SetCursorPos(int x, int y);
// Repaints the screen where windows were; nothing to do under a compositor.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Icons and cursors of the program's resources ("ICON" and "CURSOR" .ico / .cur
// bytes) and the standard ones (IDI_APPLICATION, IDC_ARROW ...). NULL when absent.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// A monochrome cursor from AND and XOR planes of ((cx + 31) / 32) * 4 bytes a row.
HCURSOR CreateCursor(HINSTANCE instance, int xHot, int yHot, int cx, int cy, const void* andPlane,
                     const void* xorPlane);
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_HAND MAKEINTRESOURCE(32649)
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPCSTR)(ULONG_PTR)(WORD)(i))
#endif
HWND GetCapture();
HWND ReleaseCapture();
HWND GetFocus();

namespace ui {

// Sets up the window layer: screen metrics, the window device contexts, the input
// filter and the cursor. Called by the application start and the UI tests once the
// QApplication exists (after InitializeUiThread).
void InitializeWindowLayer();

// Before the QApplication exists: prefer xcb where X is there, and keep the
// program's pixels 1:1 (no high-DPI scaling).
void PrepareQtEnvironment();

// Maps a Qt key with its modifiers (Qt::KeyboardModifiers) to a virtual-key code,
// 0 for none. Keys of the numeric keypad give the VK_NUMPAD codes.
UINT VirtualKeyFromQt(int qtKey, unsigned modifiers);

// Qt font of a face name in code page 932 with the game's face substitution,
// at a pixel height.
void ApplyQtFont(QWidget* widget, const char* face, int pixelHeight, int weight, bool italic, bool underline,
                 bool strikeOut);

// For tests: the screen and work area the layer reports instead of the real ones.
void SetScreenForTest(const RECT& screen, const RECT& workArea);
// For tests: every SetCursorPos (screen coordinates) goes to the seam instead of
// the system's pointer; an empty seam gives the pointer back to the system.
void SetCursorMoveSeam(std::function<void(int, int)> seam);

// Puts a shown top-level window on the screen and paints it at once, for a
// window shown while the message loop does not run (a splash during start-up).
// Waits at most timeoutMs for the display; input stays queued meanwhile.
void PresentWindowNow(CWnd* wnd, int timeoutMs = 500);

// The system destroyed the native window of a top-level window (a window
// manager's kill): the window is destroyed as DestroyWindow does, from the UI
// thread's event loop. FALSE when no window of ours has that native id.
BOOL NativeWindowDestroyed(uintptr_t native);

}  // namespace ui

// ---------------------------------------------------------------------------
// Windows

class CWnd : public ui::MessageTarget {
public:
    CWnd();
    ~CWnd() override;

    // NULL until the window exists, the window's handle after.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

    // A plain window of the given style (WS_CHILD needs a parent).
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id);
    BOOL Create(LPCTSTR className, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, className, text, style, rect, parent, id);
    }
    virtual BOOL DestroyWindow();
    BOOL IsWindow() const { return m_hWnd != nullptr; }

    // Takes over the control id of parent (the dialog's own control object goes away).
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    virtual void PreSubclassWindow() {}

    // Messages.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message being handled (for Default and GetCurrentMessage).
    static const MSG* GetCurrentMessage();

    // Handlers, each defaulting to the default processing.
    virtual int OnCreate(void* createStruct);
    virtual void OnDestroy();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnClose();
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual BOOL OnNcActivate(BOOL active);
    virtual HCURSOR OnQueryDragIcon();
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    // A child's own answer to a WM_CTLCOLOR* its parent got (the reflected form);
    // NULL lets the parent answer.
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    // Text (code page 932).
    void SetWindowText(LPCTSTR text);
    int GetWindowText(LPTSTR buffer, int size) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    // Geometry. Window rectangles are in screen coordinates, client ones from (0, 0).
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    BOOL ShowWindow(int cmd);
    // Centres the window on its owner (a child on its parent), or on the work area
    // when there is no visible owner (WndExtras.cpp).
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Activates the window's top-level window; the window that was active before.
    CWnd* SetActiveWindow();
    // Stands for &wndTopMost as SetWindowPos's insert-after: the window stays above
    // all others from then on.
    static const CWnd& TopMost();
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return m_nID; }
    DWORD GetStyle() const { return m_dwStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void SetDlgItemText(int id, LPCTSTR text);

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);
    HDC BeginPaint(PAINTSTRUCT* ps);
    void EndPaint(const PAINTSTRUCT* ps);

    // Fonts: WM_SETFONT / WM_GETFONT.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Input.
    CWnd* SetCapture();
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    HICON SetIcon(HICON icon, BOOL big);
    CMenu* GetSystemMenu(BOOL revert);

    // Dialog data.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    // The Qt widget carrying the window, NULL before Create.
    QWidget* GetWidget() const { return m_pWidget; }

    // For the layer itself.
    struct Impl;
    Impl* GetImpl() const { return m_pImpl.get(); }

protected:
    // Creates the widget and the controls of a template; the dialog classes use it.
    BOOL CreateFromTemplate(const ui::DialogTemplate& tpl, CWnd* parent);
    virtual BOOL IsDialog() const { return FALSE; }

    QWidget* m_pWidget = nullptr;
    DWORD m_dwStyle = 0;
    int m_nID = 0;
    CWnd* m_pParent = nullptr;
    CWnd* m_pOwner = nullptr;
    std::unique_ptr<Impl> m_pImpl;

    friend struct CWndAccess;
};

// The class library's dialog: from a template, modeless (Create) or modal (DoModal,
// with the owner disabled until EndDialog). A modal loop also ends with IDCANCEL
// when the program's stop is requested.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL IsModal() const { return m_bModal; }

    UINT m_nIDHelp = 0;

protected:
    BOOL IsDialog() const override { return TRUE; }
    UINT m_nTemplateId;
    CWnd* m_pParentWnd;

private:
    bool m_bModal = false;
    bool m_bEnded = false;
    int m_nResult = 0;
    void* m_pLoop = nullptr;
};

class CButton : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    UINT GetButtonStyle() const { return m_dwStyle & 0xFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void LimitText(int bytes = 0);
    void SetReadOnly(BOOL readOnly = TRUE);
};

class CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
};

// The system menu of a window: the standard items and those the program appends.
class CMenu {
public:
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    UINT GetMenuItemID(int pos) const;
    int GetMenuString(UINT id, CString& text, UINT flags) const;

    struct Item {
        UINT flags;
        UINT_PTR id;
        CString text;
    };
    const std::vector<Item>& Items() const { return m_items; }
    std::vector<Item> m_items;
};

// Dialog data exchange between controls and members.
class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_bFailed = false;
    void Fail() { m_bFailed = true; }
};
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// A group of radio buttons from id up to the next WS_GROUP control: the index of
// the checked one (-1 for none) (WndExtras.cpp).
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Shows the integer range message and fails the exchange when value is outside.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);

// Device contexts of a window: the client area (GetDC), the whole window
// (GetWindowDC) and a paint (BeginPaint / EndPaint).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

protected:
    CWnd* m_pWnd;
};
