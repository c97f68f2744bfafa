/*
 * Checks the window layer against the behaviour of Windows dialogs by driving real Qt widgets with
 * synthetic input and reading back messages, geometry, text and pixels. The suite registers its
 * dialog templates once, and the tests build windows from them by id. Recording subclasses note
 * what reaches a window before passing it to the base class, so a test compares the notes with
 * what it sent. Modal loops block the test, so whatever must happen inside one is queued on a
 * timer before DoModal is called. Drawing tests write through a device context, sometimes from a
 * second thread, let the event loop run and then grab the widget's image.
 */
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>
#include <thread>

#include "platform/crt/Crt.h"
#include "platform/ui/WinApp.h"

// fontconfig keeps its configuration in global caches that are never freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

enum { IDD_TEST = 9001, IDD_TEST_CHILD = 9002, IDD_TEST_FRAME = 9003, IDD_TEST_DEFBUTTON = 9004 };
enum { IDC_EDIT = 1001, IDC_LINK = 1002, IDC_LABEL = 1003, IDC_GO = 1005 };

// Narrow strings here are code page 932 bytes: the text tests count two bytes for one kana.
const char kFace[] = "ＭＳ Ｐゴシック";

// Positions and sizes are dialog units, not pixels. The link carries SS_NOTIFY and so reports
// clicks to its dialog; the label has no such style and serves the colouring test.
const ui::DialogItem kItems[] = {
    {IDOK, ui::ItemButton, WS_VISIBLE | WS_TABSTOP, 10, 60, 40, 14, "OK"},
    {IDCANCEL, ui::ItemButton, WS_VISIBLE | WS_TABSTOP, 60, 60, 40, 14, "ｷｬﾝｾﾙ"},
    {IDC_EDIT, ui::ItemEdit, WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 12, ""},
    {IDC_LINK, ui::ItemStatic, WS_VISIBLE | SS_NOTIFY, 10, 30, 80, 8, "リンク"},
    {IDC_LABEL, ui::ItemStatic, WS_VISIBLE, 10, 44, 80, 8, "ラベル"},
};
// There is no OK button here, so Enter in the edit has to find the BS_DEFPUSHBUTTON one and send
// its id instead of IDOK.
const ui::DialogItem kDefItems[] = {
    {IDC_EDIT, ui::ItemEdit, WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 12, ""},
    {IDC_GO, ui::ItemButton, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 60, 40, 14, "開始"},
};
// The last number of an entry is the length of its item array and has to be changed together with
// that array. The child template lacks WS_VISIBLE and a font on purpose, and the frame template
// lacks WS_CAPTION; separate tests rely on each of these.
const ui::DialogTemplate kTemplates[] = {
    {IDD_TEST, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 160, 90, "試験", kFace, 9, kItems, 5},
    {IDD_TEST_CHILD, WS_CHILD, 0, 0, 100, 50, nullptr, nullptr, 0, nullptr, 0},
    {IDD_TEST_FRAME, WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, 0, 200, 120, "枠", kFace, 9, nullptr, 0},
    {IDD_TEST_DEFBUTTON, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 160, 90, "既定", kFace, 9, kDefItems, 2},
};

class WndTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the templates are there for all of them.
    static void SetUpTestSuite() {
        ui::InitializeWindowLayer();
        ui::RegisterDialogTemplates(kTemplates, 4);
    }
    // The stop request is shared by the whole process. Left standing, it would end the next test's
    // modal loop as soon as that loop starts.
    void TearDown() override { crt::ClearStopRequest(); }
};

// Runs fn once the modal loop that the caller starts next is running.
void Soon(std::function<void()> fn, int ms = 30) { QTimer::singleShot(ms, qApp, std::move(fn)); }

// A dialog that records what reaches it.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}
    // Message numbers in the order the chain showed them, including those that eatMouse then
    // swallows.
    std::vector<UINT> pretranslated;
    std::vector<WPARAM> commands;
    std::vector<CPoint> clientDowns;
    int closes = 0;
    int paints = 0;
    // Swallows button presses but lets releases through, so a test can tell the two apart.
    BOOL eatMouse = FALSE;
    // The hit-test answer for the top band of the window; below the band the answer stays
    // HTCLIENT.
    LRESULT hit = HTCLIENT;
    // Null leaves the label's colours to the base class, and labelText is then ignored.
    HBRUSH labelBrush = nullptr;
    COLORREF labelText = 0;

    BOOL PreTranslateMessage(MSG* msg) override {
        pretranslated.push_back(msg->message);
        if (eatMouse && msg->message == WM_LBUTTONDOWN) return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        // Recorded before the base class runs, because the base handling of OK and Cancel can end
        // the dialog.
        commands.push_back(w);
        return CDialog::OnCommand(w, l);
    }
    void OnLButtonDown(UINT, CPoint p) override { clientDowns.push_back(p); }
    void OnClose() override {
        ++closes;
        CDialog::OnClose();
    }
    void OnPaint() override {
        ++paints;
        // Nothing is drawn, yet the paint context is still opened and closed, as a WM_PAINT
        // handler has to do under Windows.
        CPaintDC dc(this);
    }
    LRESULT OnNcHitTest(CPoint p) override {
        CRect r;
        GetWindowRect(&r);
        // The point is in screen coordinates, so the window's top is taken off first. In a
        // frameless window a click at y = 10 lands in the 26-pixel band and gives hit, and one at
        // y = 40 gives HTCLIENT.
        return p.y - r.top < 26 ? hit : HTCLIENT;
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type) override {
        // Matching on the control id keeps the other controls at their default colours.
        if (wnd && wnd->GetDlgCtrlID() == IDC_LABEL && labelBrush) {
            dc->SetTextColor(labelText);
            return labelBrush;
        }
        return CDialog::OnCtlColor(dc, wnd, type);
    }
};

TEST_F(WndTest, TemplateUnitsTurnIntoPixelsFromTheTemplateFont) {
    ui::DialogBaseUnits u = ui::GetDialogBaseUnits(kFace, 9);
    // A 12-pixel proportional gothic: letters average 5 to 8 pixels, lines 12 to 17.
    EXPECT_GE(u.cx, 5);
    // A range and not one value, since the measured averages depend on the font that is installed.
    EXPECT_LE(u.cx, 8);
    EXPECT_GE(u.cy, 12);
    EXPECT_LE(u.cy, 17);

    CDialog dlg(IDD_TEST);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    CRect client;
    dlg.GetClientRect(&client);
    // Horizontal units are quarters of the average character width and vertical ones eighths of
    // its height. With a base of 6 by 12, the 160 by 90 template gives a client area of 240 by 135
    // pixels.
    EXPECT_EQ(client.Width(), MulDiv(160, u.cx, 4));
    EXPECT_EQ(client.Height(), MulDiv(90, u.cy, 8));
    CWnd* edit = dlg.GetDlgItem(IDC_EDIT);
    ASSERT_NE(edit, nullptr);
    QRect g = edit->GetWidget()->geometry();
    EXPECT_EQ(g, QRect(MulDiv(10, u.cx, 4), MulDiv(10, u.cy, 8), MulDiv(80, u.cx, 4), MulDiv(12, u.cy, 8)));
    // An id that no control has gives null, not a placeholder object.
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
    // The template font is the dialog's font: 9 points at 96 dots per inch.
    LOGFONT lf{};
    ASSERT_NE(dlg.GetFont(), nullptr);
    dlg.GetFont()->GetLogFont(&lf);
    // 9 points * 96 / 72 = 12 pixels. The minus sign is the LOGFONT way of saying that the height
    // is that of the characters, without internal leading.
    EXPECT_EQ(lf.lfHeight, -12);

    // Without a font the system font's units apply.
    ui::DialogBaseUnits none = ui::GetDialogBaseUnits(nullptr, 0);
    // A child without WS_VISIBLE stays hidden when its parent shows after it.
    CDialog child;
    CDialog parent;
    // Has no WS_VISIBLE either, so the parent is still hidden when the child is created and the
    // later ShowWindow is what shows it.
    static const ui::DialogTemplate hiddenFrame = {9005, WS_POPUP, 0, 0, 200, 120, nullptr, nullptr, 0, nullptr, 0};
    ui::RegisterDialogTemplates(&hiddenFrame, 1);
    ASSERT_TRUE(parent.Create(9005));
    ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &parent));
    parent.ShowWindow(SW_SHOW);
    child.GetClientRect(&client);
    // The child's template names no font, so its 100 units are scaled with the units that a null
    // face gave above.
    EXPECT_EQ(client.Width(), MulDiv(100, none.cx, 4));
    EXPECT_FALSE(child.IsWindowVisible());  // no WS_VISIBLE in its template
    EXPECT_TRUE(parent.IsWindowVisible());
}

TEST_F(WndTest, ModalLoopBlocksTheOwnerAndEndsByKeysAndCommands) {
    // The key to press, what DoModal must return for it, and the first command the dialog must
    // see. A command packs the control id in the low word and the notification code in the high
    // word.
    struct Case {
        const char* name;
        UINT templ;
        int key;
        INT_PTR result;
        WPARAM command;
    };
    const Case cases[] = {
        {"Enter in the edit is OK", IDD_TEST, Qt::Key_Return, IDOK, MAKEWPARAM(IDOK, BN_CLICKED)},
        {"Escape is Cancel", IDD_TEST, Qt::Key_Escape, IDCANCEL, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"Enter gives the default button's command", IDD_TEST_DEFBUTTON, Qt::Key_Enter, -2,
         MAKEWPARAM(IDC_GO, BN_CLICKED)},
    };
    CDialog owner(IDD_TEST_FRAME);
    ASSERT_TRUE(owner.Create(IDD_TEST_FRAME));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dlg(c.templ, &owner);
        bool ownerBlocked = false;
        // Queued before DoModal, which does not return until the dialog ends. The captured
        // references stay valid because the callback runs inside that call, while dlg and
        // ownerBlocked are still in scope.
        Soon([&] {
            ownerBlocked = !owner.IsWindowEnabled();
            QWidget* edit = dlg.GetDlgItem(IDC_EDIT)->GetWidget();
            // Qt has two Enter keys: Key_Return on the main block and Key_Enter on the keypad,
            // which real key events mark with the keypad modifier. The table uses both, so both
            // have to act as Enter.
            QTest::keyClick(edit, static_cast<Qt::Key>(c.key), c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // A command without a handler leaves the dialog open: end it here.
            if (dlg.IsWindowVisible()) dlg.EndDialog(-2);
        });
        // OK and Cancel end the loop with their own id. IDC_GO has no handler, so in that case the
        // -2 comes from the EndDialog call in the callback.
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_TRUE(ownerBlocked);
        EXPECT_TRUE(owner.IsWindowEnabled());
        // The window is gone after DoModal although the C++ object lives on, so what it recorded
        // can still be read.
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        ASSERT_FALSE(dlg.commands.empty());
        // Looks at the first entry, so a command sent while the dialog was being built would fail
        // the case as well.
        EXPECT_EQ(dlg.commands.front(), c.command);
    }
}

// Raised on the UI thread inside the loop, on another thread, or before the loop.
TEST_F(WndTest, ModalLoopEndsWhenTheProgramStops) {
    // Lives outside the table because one of its lambdas starts the thread and the loop below
    // joins it.
    std::thread other;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"ui thread", [] { Soon([] { crt::RequestStop(); }); }},
        {"other thread", [&] { Soon([&] { other = std::thread([] { crt::RequestStop(); }); }); }},
        {"before", [] { crt::RequestStop(); }},
    };
    for (const auto& [name, raise] : cases) {
        SCOPED_TRACE(name);
        RecordingDialog dlg(IDD_TEST);
        // Has to come before DoModal: the first two cases merely queue the stop for later, and the
        // third raises it at once, so that the loop must notice a request older than itself.
        raise();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The stop comes after about 30 milliseconds at most, so the limit shows that the request
        // wakes a waiting loop and that no further input is needed.
        EXPECT_LT(clock.elapsed(), 1000);
        // Joined before the request is cleared, so a slow thread cannot raise it again after the
        // clearing.
        if (other.joinable()) other.join();
        // Without this the next case would end on the old request and prove nothing.
        crt::ClearStopRequest();
    }
}

TEST_F(WndTest, WindowTextIsCodePage932) {
    CDialog dlg(IDD_TEST);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const char text[] = "霞野（彩遊シリーズ）version 1.0";
    // Id 0 stands for the dialog itself. The other three are an edit, a static and a button, which
    // have different Qt widgets behind them but must store text alike.
    for (int id : {0, static_cast<int>(IDC_EDIT), static_cast<int>(IDC_LINK), IDOK}) {
        CWnd* w = id ? dlg.GetDlgItem(id) : &dlg;
        ASSERT_NE(w, nullptr);
        w->SetWindowText(text);
        CString back;
        w->GetWindowText(back);
        EXPECT_STREQ(back, text) << id;
        // Lengths are counted in bytes without the terminator: ten two-byte characters and the
        // eleven of "version 1.0" make 31.
        EXPECT_EQ(w->GetWindowTextLength(), static_cast<int>(sizeof text) - 1);
    }
    // A short buffer never ends on the first byte of a two-byte character.
    dlg.SetWindowText("あい");
    char buf[4];
    // The text is four bytes. A buffer of 4 has room for three and the terminator, but the third
    // byte is the first half of the second character, so the copy stops at 2. A buffer of 3 fits
    // one character exactly, and one of 2 cannot hold even that and gives 0.
    EXPECT_EQ(dlg.GetWindowText(buf, 4), 2);
    EXPECT_STREQ(buf, "あ");
    EXPECT_EQ(dlg.GetWindowText(buf, 3), 2);
    EXPECT_EQ(dlg.GetWindowText(buf, 2), 0);
}

TEST_F(WndTest, QtKeysMapToVirtualKeys) {
    // Qt reports a keypad key as the ordinary key plus a modifier, so the code under test has to
    // look at both. Key_5 alone is '5', and with the keypad modifier it is VK_NUMPAD5. A key
    // without a counterpart gives 0.
    struct Case {
        int key;
        unsigned mods;
        UINT vk;
    };
    const Case cases[] = {
        {Qt::Key_A, 0, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_5, 0, '5'},
        {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD5},
        {Qt::Key_0, Qt::KeypadModifier, VK_NUMPAD0},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
        {Qt::Key_Asterisk, Qt::KeypadModifier, VK_MULTIPLY},
        {Qt::Key_Slash, Qt::KeypadModifier, VK_DIVIDE},
        {Qt::Key_Period, Qt::KeypadModifier, VK_DECIMAL},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Left, Qt::KeypadModifier, VK_LEFT},  // Num Lock off
        {Qt::Key_Return, 0, VK_RETURN},
        {Qt::Key_Escape, 0, VK_ESCAPE},
        {Qt::Key_Space, 0, VK_SPACE},
        {Qt::Key_Backspace, 0, VK_BACK},
        {Qt::Key_Down, 0, VK_DOWN},
        {Qt::Key_F1, 0, VK_F1},
        {Qt::Key_F4, Qt::AltModifier, VK_F4},
        {Qt::Key_Minus, 0, VK_OEM_MINUS},
        {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
        {Qt::Key_unknown, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::VirtualKeyFromQt(c.key, c.mods), c.vk) << std::hex << c.key;
}

// A plain child window that records its client messages.
class ChildWnd : public CWnd {
public:
    std::vector<std::pair<UINT, CPoint>> mouse;
    std::vector<UINT> keys;
    void OnLButtonDown(UINT, CPoint p) override { mouse.emplace_back(WM_LBUTTONDOWN, p); }
    void OnLButtonUp(UINT, CPoint p) override { mouse.emplace_back(WM_LBUTTONUP, p); }
    void OnKeyDown(UINT k, UINT, UINT) override { keys.push_back(k); }
};

TEST_F(WndTest, InputWalksThePreTranslationChainFirst) {
    RecordingDialog top(IDD_TEST_FRAME);
    ASSERT_TRUE(top.Create(IDD_TEST_FRAME));
    ChildWnd child;
    // Spans (10, 30) to (110, 90) in the parent, so it is 100 by 60 pixels; 7 is its control id.
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 30, 110, 90), &top, 7));
    QTest::mouseClick(child.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    ASSERT_EQ(child.mouse.size(), 2u);
    EXPECT_EQ(child.mouse[0].first, static_cast<UINT>(WM_LBUTTONDOWN));
    // The point is in the child's own coordinates. Measured from the parent it would be (15, 36).
    EXPECT_EQ(child.mouse[0].second, CPoint(5, 6));
    // Exactly one: the chain climbs from the child to the top window and must not show the same
    // message there twice.
    EXPECT_EQ(std::count(top.pretranslated.begin(), top.pretranslated.end(), WM_LBUTTONDOWN), 1);
    EXPECT_EQ(std::count(top.pretranslated.begin(), top.pretranslated.end(), WM_LBUTTONUP), 1);

    // What the top window eats never reaches the child.
    top.eatMouse = TRUE;
    child.mouse.clear();
    QTest::mouseClick(child.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // The press was eaten and the release was not, so one entry is left and it has to be the
    // release.
    ASSERT_EQ(child.mouse.size(), 1u);
    EXPECT_EQ(child.mouse[0].first, static_cast<UINT>(WM_LBUTTONUP));

    // A posted key-down is pre-translated too, then handled.
    top.pretranslated.clear();
    // Unlike the simulated clicks, this goes through the message queue, so nothing arrives until
    // events are processed.
    ui::PostMessage(child.m_hWnd, WM_KEYDOWN, 'K', 1);
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return !child.keys.empty(); }, 1000));
    EXPECT_EQ(child.keys[0], static_cast<UINT>('K'));
    EXPECT_EQ(std::count(top.pretranslated.begin(), top.pretranslated.end(), WM_KEYDOWN), 1);

    // Capture: the window keeps the mouse until it lets go, also when destroyed.
    child.SetCapture();
    EXPECT_EQ(GetCapture(), child.m_hWnd);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    child.SetCapture();
    // Destroyed while it holds the capture, which must not leave a dead handle behind as the
    // capture window.
    child.DestroyWindow();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WndTest, CaptionBandTakesPressesOutOfTheClientArea) {
    RecordingDialog frame(IDD_TEST_FRAME);
    // Set before Create so that no hit test made during creation sees the default.
    frame.hit = HTCAPTION;
    ASSERT_TRUE(frame.Create(IDD_TEST_FRAME));
    QWidget* w = frame.GetWidget();
    // The template has no WS_CAPTION, so Qt must not add a title bar either; the band below is the
    // window's own.
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // At y = 10 the hit test answers HTCAPTION, so the press turns into its non-client form and
    // OnLButtonDown is not called.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_TRUE(frame.clientDowns.empty());
    // The non-client form is what the chain saw.
    EXPECT_EQ(std::count(frame.pretranslated.begin(), frame.pretranslated.end(), WM_NCLBUTTONDOWN), 1);
    // At y = 40 the point is below the band, and the same click is an ordinary client press.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    ASSERT_EQ(frame.clientDowns.size(), 1u);
    EXPECT_EQ(frame.clientDowns[0], CPoint(50, 40));

    // A drag on the band moves the window, also where no window manager does it.
    QPoint start = w->pos();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // From (50, 10) to (80, 30) the pointer travels 30 right and 20 down, and the window has to
    // travel exactly as far.
    QTest::mouseMove(w, QPoint(80, 30));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(80, 30));
    EXPECT_EQ(w->pos(), start + QPoint(30, 20));
    // Still the one press from before: the drag did not count as a client click.
    EXPECT_EQ(frame.clientDowns.size(), 1u);
}

TEST_F(WndTest, CloseArrivesFromAltF4AndTheSystemMenu) {
    RecordingDialog frame(IDD_TEST_FRAME);
    ASSERT_TRUE(frame.Create(IDD_TEST_FRAME));
    // FALSE asks for the window's own menu, which may be changed; it does not reset it.
    CMenu* menu = frame.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    CString close;
    EXPECT_GT(menu->GetMenuString(SC_CLOSE, close, MF_BYCOMMAND), 0);
    int count = menu->GetMenuItemCount();
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 32, "ようこそ(&W)...");
    // Fetched anew to show that the additions stick to the window and not to a copy. Positions
    // start at 0, so the separator sits at count and the new item at count + 1.
    EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetMenuItemCount(), count + 2);
    EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetMenuItemID(count + 1), 32u);

    QTest::keyClick(frame.GetWidget(), Qt::Key_F4, Qt::AltModifier);
    // Waits, since the close need not have been delivered by the time the key click returns.
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return frame.closes == 1; }, 1000));
    // The dialog's own close is Cancel; this one was not modal, so it stays.
    frame.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return frame.closes == 2; }, 1000));
    // The base class turns each of the two closes into a Cancel command.
    EXPECT_EQ(std::count(frame.commands.begin(), frame.commands.end(), MAKEWPARAM(IDCANCEL, BN_CLICKED)), 2);

    // A window without the system-menu style has none.
    CDialog child;
    ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &frame));
    EXPECT_EQ(child.GetSystemMenu(FALSE), nullptr);
}

TEST_F(WndTest, DrawingThroughAWindowContextShowsWithoutAPaintMessage) {
    RecordingDialog frame(IDD_TEST_FRAME);
    ASSERT_TRUE(frame.Create(IDD_TEST_FRAME));
    QWidget* w = frame.GetWidget();
    // The condition is never true, so this just lets events run for 50 milliseconds and the first
    // paints settle before they are counted.
    ui::ProcessEventsUntil([] { return false; }, 50);
    int paints = frame.paints;
    EXPECT_GE(paints, 1);
    // Only the changed rectangle is repainted.
    struct PaintSpy : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } spy;
    w->installEventFilter(&spy);
    HWND hwnd = frame.m_hWnd;
    // Takes the handle by value and draws without touching any Qt object, as a worker thread of a
    // Windows program would.
    std::thread painter([hwnd] {
        HDC dc = ::GetDC(hwnd);
        ASSERT_NE(dc, nullptr);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT r{0, 0, 40, 30};
        FillRect(dc, &r, red);
        DeleteObject(red);
        ::ReleaseDC(hwnd, dc);
    });
    // Joined before events are processed, so the drawing is complete when the repaint it asked for
    // is looked for.
    painter.join();
    ui::ProcessEventsUntil([] { return false; }, 50);
    // Removed before the grab below, which paints the whole widget and would otherwise be added to
    // the region.
    w->removeEventFilter(&spy);
    EXPECT_FALSE(spy.painted.isEmpty());
    // The repaint may be smaller than the filled 40 by 30 pixels but must not reach outside them.
    EXPECT_TRUE(QRect(0, 0, 40, 30).contains(spy.painted.boundingRect())) << spy.painted.boundingRect().width();
    QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(60, 50), QColor(255, 0, 0));
    // Neither the drawing nor the grab ran OnPaint: the pixels come from the window's surface.
    EXPECT_EQ(frame.paints, paints);
    // Invalidate asks for a paint.
    frame.Invalidate(FALSE);
    // Paints at once, so the count can be checked without letting events run.
    frame.UpdateWindow();
    EXPECT_EQ(frame.paints, paints + 1);
}

// Every paint shows exactly the surface's pixels where it lies, whatever part of
// the window it covers: a pattern with a colour of its own in each pixel, read
// back through whole, partial and odd rectangles, and after a partial invalidation.
TEST_F(WndTest, PaintsShowTheSurfaceExactlyInEveryPartOfTheWindow) {
    RecordingDialog frame(IDD_TEST_FRAME);
    ASSERT_TRUE(frame.Create(IDD_TEST_FRAME));
    QWidget* w = frame.GetWidget();
    ui::ProcessEventsUntil([] { return false; }, 50);
    RECT client;
    frame.GetClientRect(&client);
    const int width = client.right, height = client.bottom;
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 60);
    // Pixel (10, 4) gets red 10, green 4 and blue 70 + 52 = 122. Neighbours differ in every
    // direction, so a picture shifted by even one pixel is noticed.
    auto pattern = [](int x, int y) { return QColor(x & 0xFF, y & 0xFF, (x * 7 + y * 13) & 0xFF); };
    HDC dc = ::GetDC(frame.m_hWnd);
    ASSERT_NE(dc, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QColor c = pattern(x, y);
            SetPixelV(dc, x, y, RGB(c.red(), c.green(), c.blue()));
        }
    ::ReleaseDC(frame.m_hWnd, dc);
    ui::ProcessEventsUntil([] { return false; }, 50);
    // Counts wrong pixels in a grab of the asked rectangle. The shot starts at that rectangle's
    // corner, so its (x, y) is the window's (left + x, top + y). Only the part inside the window
    // is compared: the last case asks for 60 by 50 pixels, of which 37 by 23 exist.
    auto mismatches = [&](const QRect& asked) {
        const QRect area = asked.intersected(QRect(0, 0, width, height));
        const QImage shot = w->grab(asked).toImage();
        int wrong = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (shot.pixelColor(x, y) != pattern(area.left() + x, area.top() + y)) ++wrong;
        return wrong;
    };
    const struct {
        const char* what;
        QRect area;
    } cases[] = {
        {"the whole window", QRect(0, 0, width, height)},
        {"the first pixel", QRect(0, 0, 1, 1)},
        {"the last pixel", QRect(width - 1, height - 1, 1, 1)},
        {"an odd rectangle inside", QRect(13, 7, 31, 19)},
        {"one row at an odd offset", QRect(5, 41, width - 9, 1)},
        {"a rectangle over the right and bottom edges", QRect(width - 37, height - 23, 60, 50)},
    };
    for (const auto& c : cases) EXPECT_EQ(mismatches(c.area), 0) << c.what;
    // A partial invalidation without erasing repaints that part from the same pixels.
    RECT part{17, 9, 61, 33};
    frame.InvalidateRect(&part, FALSE);
    frame.UpdateWindow();
    EXPECT_EQ(mismatches(QRect(0, 0, width, height)), 0) << "after a partial invalidation";
}

// A window whose child covers most of it paints only the parts left around the
// child, straight from its own surface; the child shows its own pixels.
TEST_F(WndTest, AWindowAroundAChildShowsItsOwnPixelsAroundItAndTheChildsInside) {
    RecordingDialog frame(IDD_TEST_FRAME);
    ASSERT_TRUE(frame.Create(IDD_TEST_FRAME));
    CDialog child;
    ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &frame));
    CRect client;
    frame.GetClientRect(&client);
    // Leaves a border of 3 pixels on the left, 7 above, and 5 each on the right and below: 3 +
    // (width - 8) ends 5 short of the width, and 7 + (height - 12) ends 5 short of the height.
    child.SetWindowPos(nullptr, 3, 7, client.Width() - 8, client.Height() - 12, SWP_NOZORDER | SWP_SHOWWINDOW);
    ui::ProcessEventsUntil([] { return false; }, 50);
    auto fill = [](CWnd& wnd, COLORREF colour) {
        HDC dc = ::GetDC(wnd.m_hWnd);
        ASSERT_NE(dc, nullptr);
        HBRUSH brush = CreateSolidBrush(colour);
        // Larger than either window, so the fill relies on being clipped to the window it is drawn
        // in.
        RECT r{0, 0, 2000, 2000};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ::ReleaseDC(wnd.m_hWnd, dc);
    };
    fill(frame, RGB(0, 0, 255));
    fill(child, RGB(255, 0, 0));
    ui::ProcessEventsUntil([] { return false; }, 50);
    QImage shot = frame.GetWidget()->grab().toImage();
    const int w = client.Width(), h = client.Height();
    // Pairs of points on both sides of the child's edges. Column 2 and row 6 are the last of the
    // frame, and (3, 7) is the child's first pixel; (w - 6, h - 6) is its last.
    const struct {
        int x, y;
        QColor colour;
    } cases[] = {
        {1, 1, Qt::blue},         {w - 1, 3, Qt::blue},      {1, h - 1, Qt::blue},  {w - 2, h - 2, Qt::blue},
        {2, h / 2, Qt::blue},     {w / 2, 6, Qt::blue},      {3, 7, Qt::red},       {w - 6, h - 6, Qt::red},
        {w / 2, h / 2, Qt::red},
    };
    for (const auto& c : cases) EXPECT_EQ(shot.pixelColor(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Another thread draws into the window while the UI thread paints it: a paint
// never reads rows that are being written (ThreadSanitizer sees any overlap),
// and every frame it shows is whole.
TEST_F(WndTest, PaintsWhileAnotherThreadDrawsSeeWholeFrames) {
    RecordingDialog frame(IDD_TEST_FRAME);
    ASSERT_TRUE(frame.Create(IDD_TEST_FRAME));
    QWidget* w = frame.GetWidget();
    ui::ProcessEventsUntil([] { return false; }, 50);
    HWND hwnd = frame.m_hWnd;
    // Atomic because the painter sets it while the UI thread polls it.
    std::atomic<bool> done{false};
    // Fills the same area alternately blue and red. One GetDC and ReleaseDC pair encloses a frame,
    // and a paint must see it entirely or not at all.
    std::thread painter([hwnd, &done] {
        for (int i = 0; i < 200; ++i) {
            HDC dc = ::GetDC(hwnd);
            if (!dc) break;
            HBRUSH brush = CreateSolidBrush(i % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
            RECT r{0, 0, 100, 80};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            ::ReleaseDC(hwnd, dc);
        }
        // Also reached when GetDC fails and the loop breaks off, so the UI thread does not wait
        // for ever.
        done = true;
    });
    int torn = 0;
    while (!done) {
        QImage shot = w->grab(QRect(0, 0, 100, 80)).toImage();
        // The first and last pixels of the filled area. If a fill were caught halfway, the top
        // would already have the new colour and the bottom still the old one.
        if (shot.pixelColor(0, 0) != shot.pixelColor(99, 79)) ++torn;
    }
    painter.join();
    EXPECT_EQ(torn, 0);
}

// The system destroys a window from outside: its modal loop ends and its
// destruction runs as DestroyWindow's does.
TEST_F(WndTest, NativeDestructionEndsTheModalLoop) {
    // Counts OnDestroy on top of the usual recording, to show that an outside destruction runs it
    // once and that the end of DoModal does not run it again.
    struct Watched : RecordingDialog {
        using RecordingDialog::RecordingDialog;
        int destroys = 0;
        void OnDestroy() override {
            ++destroys;
            RecordingDialog::OnDestroy();
        }
    } dlg(IDD_TEST);
    Soon([&] { EXPECT_TRUE(ui::NativeWindowDestroyed(dlg.GetWidget()->winId())); });
    // -1 sets this end apart from a Cancel, which returns IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.destroys, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // An id that belongs to no window is reported as not handled.
    EXPECT_FALSE(ui::NativeWindowDestroyed(0));
}

TEST_F(WndTest, ParentsColourTheirLabels) {
    RecordingDialog dlg(IDD_TEST);
    CBrush yellow(RGB(0xFF, 0xFF, 0xE8));
    dlg.labelBrush = yellow;
    dlg.labelText = RGB(0, 0, 255);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    QWidget* label = dlg.GetDlgItem(IDC_LABEL)->GetWidget();
    // Grabbing makes the label paint, and painting is when it asks its parent for colours. The
    // palette is therefore checked after the grab, and a changed brush needs another one.
    label->grab();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xE8));
    EXPECT_TRUE(label->autoFillBackground());
    // A null brush leaves the label see-through.
    dlg.labelBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    label->grab();
    EXPECT_FALSE(label->autoFillBackground());
}

// A control object that takes over a template control.
class TakenLabel : public CStatic {
public:
    // Counts how often the object is attached to a window, which must be once however often the
    // data exchange runs.
    int presubclassed = 0;
    void PreSubclassWindow() override { ++presubclassed; }
};
class BindingDialog : public CDialog {
public:
    BindingDialog() : CDialog(IDD_TEST) {}
    TakenLabel link;
    // Create runs the exchange towards the controls, so this text replaces the empty one in the
    // template.
    CString edit = "初期値";
    std::vector<WPARAM> commands;
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        commands.push_back(w);
        return CDialog::OnCommand(w, l);
    }
    // The same function serves both directions, and dx says which: members to controls when the
    // dialog is created, controls to members on UpdateData(TRUE). DDX_Control attaches on the
    // first run and leaves an attached object alone afterwards.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_LINK, link);
        DDX_Text(dx, IDC_EDIT, edit);
    }
};

TEST_F(WndTest, DataExchangeTakesOverControlsAndMovesText) {
    BindingDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    EXPECT_EQ(dlg.link.presubclassed, 1);
    // Lookup by id now finds the member object itself, not a separate wrapper for the same
    // control.
    EXPECT_EQ(dlg.GetDlgItem(IDC_LINK), &dlg.link);
    EXPECT_NE(dlg.link.m_hWnd, nullptr);
    CString t;
    dlg.link.GetWindowText(t);
    // Taking over a control keeps the text that the template gave it.
    EXPECT_STREQ(t, "リンク");
    dlg.GetDlgItem(IDC_EDIT)->GetWindowText(t);
    EXPECT_STREQ(t, "初期値");
    dlg.GetDlgItem(IDC_EDIT)->SetWindowText("変更");
    // Until this call the member still has its old text; changing the control does not write
    // through.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ(dlg.edit, "変更");
    EXPECT_EQ(dlg.link.presubclassed, 1);  // taken over once
    // A click on the notify label comes to the dialog as a command.
    dlg.ShowWindow(SW_SHOW);
    // Works because the template gives this static SS_NOTIFY.
    QTest::mouseClick(dlg.link.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(std::count(dlg.commands.begin(), dlg.commands.end(), MAKEWPARAM(IDC_LINK, STN_CLICKED)), 1);
    // Setting an edit's text reports the change, as the control does.
    EXPECT_EQ(std::count(dlg.commands.begin(), dlg.commands.end(), MAKEWPARAM(IDC_EDIT, EN_CHANGE)), 2);
    // The link object is a member and outlives the window, so destruction has to clear its handle.
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.link.m_hWnd, nullptr);
}

TEST_F(WndTest, PictureCursorsAndStandardCursors) {
    // One bit per pixel: 32 pixels are 4 bytes a row, and 32 rows make 128 bytes for each plane.
    unsigned char andPlane[32 * 4], xorPlane[32 * 4];
    // AND 1 with XOR 0 leaves the screen as it is, so the cursor starts out fully transparent. AND
    // 0 with XOR 0 is black.
    std::fill(std::begin(andPlane), std::end(andPlane), 0xFF);
    std::fill(std::begin(xorPlane), std::end(xorPlane), 0x00);
    // 0x7F clears the highest bit of the first byte, which is the leftmost pixel of the top row.
    andPlane[0] = 0x7F;  // (0, 0) opaque black
    HCURSOR c = CreateCursor(nullptr, 0, 0, 32, 32, andPlane, xorPlane);
    ASSERT_NE(c, nullptr);
    // 0 means that the cursor is not one of the standard ones and has to be shown from its own
    // picture.
    EXPECT_EQ(ui::StandardCursorId(c), 0);
    EXPECT_EQ(ui::StandardCursorId(LoadCursor(nullptr, IDC_ARROW)), ui::CursorArrow);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(4711)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(4711)), nullptr);
}

}  // namespace
