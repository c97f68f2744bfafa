// Window messages, handles and the posting, timer and cursor services that the
// game code uses from any thread. Every delivery happens on the UI thread (Qt's
// main thread); callers on other threads never block unless they ask to.
#pragma once

#include <functional>

#include "platform/base/windef.h"

struct HWND__;
typedef HWND__* HWND;
struct HCURSOR__;
typedef HCURSOR__* HCURSOR;

#define WM_NULL 0x0000
#define WM_DESTROY 0x0002
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_SETCURSOR 0x0020
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_USER 0x0400
#define WM_APP 0x8000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

namespace ui {

// Anything that receives posted messages and timer ticks. Construct and destroy
// on the UI thread; its handle stays valid for posting from any thread, and a
// message posted to a destroyed target is dropped.
class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    HWND GetSafeHwnd() const { return m_hwnd; }
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

private:
    HWND m_hwnd;
};

// The live target of a handle, or NULL. Only meaningful on the UI thread.
MessageTarget* FromHandle(HWND hwnd);

// Binds the services to the running Qt application's thread. Call once on the
// UI thread after the QApplication exists.
void InitializeUiThread();
bool IsUiThread();

// Runs fn on the UI thread later, without waiting. Returns false when there is no
// UI thread.
bool Post(std::function<void()> fn);
// Runs fn on the UI thread and waits for it (at once when called there). Gives up
// and returns false when the program stop is requested before fn has started.
bool Invoke(const std::function<void()>& fn);

// Posted messages are delivered in the order they were posted.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers on the UI thread and waits for the result (0 when it gave up).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Timers by id on a target; WM_TIMER with wParam = id. A second set of the same id
// restarts it with the new period. A timer killed from any thread delivers no
// further tick, even one already due.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT periodMs);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Cursors. The choice is remembered and handed to the window layer, which shows it
// on the window under the pointer; the pointer itself is never moved.
enum StandardCursor { CursorArrow = 32512, CursorWait = 32514, CursorUpArrow = 32516, CursorHand = 32649 };
HCURSOR LoadStandardCursor(int id);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The window layer's hook; called on the UI thread whenever the choice changes.
void SetCursorApplier(std::function<void(HCURSOR)> apply);
// The standard shape of a cursor handle, 0 for one made from a picture.
int StandardCursorId(HCURSOR cursor);
// A new handle for a cursor made from a picture (the window layer keeps its shape).
// Handles live until the program ends.
HCURSOR NewPictureCursor();

// For tests: process events on this (UI) thread until pred holds or timeoutMs pass.
bool ProcessEventsUntil(const std::function<bool()>& pred, int timeoutMs);

}  // namespace ui
