/*
 * Checks the message box at two levels. The first tests call the layout and measuring functions
 * directly with fixed rectangles. The later ones open real boxes through the UI fixture and read
 * back their geometry, icons and results. Since a box runs its own modal loop, the tests act on it
 * from timers, and the ones that call from a second thread keep processing events on the test's
 * thread until the result arrives.
 */
#include "app/MessageBoxDlg.h"

#include <gtest/gtest.h>

namespace {

// The box is 96 + 90 = 186 wide and 32 + 80 = 112 high, so half of it is 93 × 56. For the point
// (700, 250) that gives left 100 + 700 - 93 = 707 and top 50 + 250 - 56 = 244. For x = 1150 the
// right edge would be 1343, 63 past the work area, so left moves from 1157 to 1094.
TEST(MessageBoxLayout, PlacementTable) {
    const RECT main{100, 50, 1088, 682};  // 988 × 632 on the screen
    const RECT work{0, 0, 1280, 994};
    const SIZE text{96, 32};              // the box is 186 × 112
    struct Case {
        const char* what;
        int x, y;
        RECT work;
        RECT window;
    } cases[] = {
        {"centred on (700, 250) of the main window", 700, 250, work, {707, 244, 893, 356}},
        {"x = 0: centred on the main window", 0, 250, work, {501, 310, 687, 422}},
        {"x = 0 ignores y", 0, 9999, work, {501, 310, 687, 422}},
        {"past the right edge: pulled back onto it", 1150, 250, work, {1094, 244, 1280, 356}},
        {"right edge exactly on it: unchanged", 1087, 250, work, {1094, 244, 1280, 356}},
        {"past the bottom: not corrected", 700, 2000, work, {707, 1994, 893, 2106}},
        {"past the left: not corrected", 1, 250, work, {8, 244, 194, 356}},
        {"narrow work area", 700, 250, RECT{0, 0, 800, 600}, {614, 244, 800, 356}},
    };
    for (const Case& c : cases) {
        MessageBoxLayout l = LayoutMessageBox(text, c.x, c.y, main, c.work);
        EXPECT_TRUE(EqualRect(&l.window, &c.window))
            << c.what << ": " << l.window.left << "," << l.window.top << "," << l.window.right << ","
            << l.window.bottom;
        // The button follows the box's size alone, so it has the same place in every case, also
        // when the window was pulled back.
        EXPECT_EQ(l.button.x, 186 / 2 - 28) << c.what;
        EXPECT_EQ(l.button.y, 112 - 60) << c.what;
        EXPECT_EQ(l.text.cx, 96);
        EXPECT_EQ(l.text.cy, 32);
    }
}

// Sizes are checked as ranges or against each other, since exact glyph metrics depend on the font
// that is found.
TEST(MessageBoxLayout, SizeFollowsTheText) {
    const SIZE one = MeasureMessageText("正解。", 96);
    const SIZE two = MeasureMessageText("正解。\n不正解。", 96);
    const SIZE tab = MeasureMessageText("a\tb", 96);
    const SIZE ab = MeasureMessageText("ab", 96);
    // Three full-width characters of a 32-pixel font.
    EXPECT_GE(one.cx, 80);
    EXPECT_LE(one.cx, 110);
    EXPECT_GE(one.cy, 28);
    // A second line makes it higher by one line and as wide as the longer line.
    EXPECT_EQ(two.cy, 2 * one.cy);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_GT(tab.cx, ab.cx + 20);  // the tab is expanded, not dropped
    const RECT main{0, 0, 988, 632}, work{0, 0, 1280, 1024};
    MessageBoxLayout l1 = LayoutMessageBox(one, 700, 250, main, work);
    MessageBoxLayout l2 = LayoutMessageBox(two, 700, 250, main, work);
    // The fixed 80 pixels around the text cancel out, leaving exactly the added line.
    EXPECT_EQ((l2.window.bottom - l2.window.top) - (l1.window.bottom - l1.window.top), one.cy);
    EXPECT_EQ(l2.button.y, (l2.window.bottom - l2.window.top) - 60);
}

}  // namespace

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

#include "app/CaptionUiTestUtil.h"

namespace {

using captiontest::CaptionUiTest;

// The box as it stands once initialised, then closed by a button.
class InspectedBox : public CMessageBoxDlg {
public:
    using CMessageBoxDlg::CMessageBoxDlg;
    // window and message stay in screen coordinates, as the message is only checked for its size;
    // ok is converted to client coordinates to compare with the layout's button.
    RECT window{}, message{}, ok{};
    BOOL rightShown = FALSE, wrongShown = FALSE;
    // The geometry is read right after the base class has laid the box out, but the icons must
    // wait: a child does not count as visible until the box itself is shown. The timer therefore
    // fires from the modal loop, records them and ends the box, so DoModal returns without any
    // input.
    BOOL OnInitDialog() override {
        BOOL r = CMessageBoxDlg::OnInitDialog();
        GetWindowRect(&window);
        GetDlgItem(IDC_MESSAGE)->GetWindowRect(&message);
        GetDlgItem(IDOK)->GetWindowRect(&ok);
        ScreenToClient(&ok);
        // Once the box is up.
        QTimer::singleShot(0, qApp, [this] {
            rightShown = GetDlgItem(IDC_ICON_RIGHT)->IsWindowVisible();
            wrongShown = GetDlgItem(IDC_ICON_WRONG)->IsWindowVisible();
            EndDialog(IDOK);
        });
        return r;
    }
};

// The visible top-level message box, NULL when there is none.
QWidget* OpenBox() {
    // The box is recognised by its window title, so this depends on the caption in the dialog
    // template.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral(u"霞野")) return w;
    return nullptr;
}

// Does act once the box is open. The box runs its own loop inside the test's
// event processing, so the acting comes from a timer.
void WhenOpen(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    // act is captured by value because WhenOpen returns long before the timer finds a box.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* box = OpenBox()) {
            // Stopped before act runs, so that events processed inside act cannot trigger it a
            // second time.
            timer->stop();
            // Deletion is deferred because the running lambda belongs to this timer's connection.
            timer->deleteLater();
            act(box);
        }
    });
    timer->start(20);
}

class MessageBoxWindow : public CaptionUiTest {};

TEST_F(MessageBoxWindow, VerdictsShowTheirIconCentredOnThePoint) {
    ui::SetScreenForTest(RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 994});
    RECT mainRect;
    main.GetWindowRect(&mainRect);
    // Kind 7 stands for any non-zero kind, which must show the right icon just as 1 does.
    struct Case {
        int kind;
        const char* text;
        BOOL right;
    } cases[] = {{1, "正解。", TRUE}, {0, "不正解。", FALSE}, {7, "正解。", TRUE}};
    for (const Case& c : cases) {
        InspectedBox box(c.text, 700, 250, &main);
        box.m_nKind = c.kind;
        EXPECT_EQ(box.DoModal(), IDOK);
        EXPECT_EQ(box.rightShown, c.right) << c.kind;
        EXPECT_EQ(box.wrongShown, !c.right) << c.kind;
        const SIZE text = MeasureMessageText(c.text, 96);
        const int W = box.window.right - box.window.left, H = box.window.bottom - box.window.top;
        EXPECT_EQ(W, text.cx + 90);
        EXPECT_EQ(H, text.cy + 80);
        // This holds only while the box stays clear of the work area's right edge, where the
        // layout would shift it.
        EXPECT_EQ(box.window.left, mainRect.left + 700 - W / 2);
        EXPECT_EQ(box.window.top, mainRect.top + 250 - H / 2);
        EXPECT_EQ(box.message.right - box.message.left, text.cx);
        EXPECT_EQ(box.message.bottom - box.message.top, text.cy);
        EXPECT_EQ(box.ok.left, W / 2 - 28);
        EXPECT_EQ(box.ok.top, H - 60);
    }
}

TEST_F(MessageBoxWindow, RunFromAnotherThreadTheCallerWaitsForTheAnswer) {
    // -99 is neither IDOK nor IDCANCEL, so it marks a call that has not returned yet.
    std::atomic<int> result{-99};
    // Starts at 0 so that the later comparison with -99 also fails if the timer callback never
    // ran.
    std::atomic<int> seenWhileOpen{0};
    WhenOpen([&](QWidget* box) {
        seenWhileOpen = result.load();  // the caller still waits
        QTest::keyClick(box, Qt::Key_Return);
    });
    std::thread game([&] { result = ShowMessageBox(1, "正解。", 700, 250); });
    // The box opens on this thread, so events must be processed until the caller has its answer;
    // joining first would leave both threads waiting for each other.
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return result.load() != -99; }, 30000));
    game.join();
    EXPECT_EQ(result.load(), IDOK);
    EXPECT_EQ(seenWhileOpen.load(), -99);

    result = -99;
    WhenOpen([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    std::thread again([&] { result = ShowMessageBox(0, "不正解。", 0, 0); });
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return result.load() != -99; }, 30000));
    again.join();
    EXPECT_EQ(result.load(), IDCANCEL);
}

TEST_F(MessageBoxWindow, AStopEndsAnOpenBoxAndOneNotYetOpened) {
    std::atomic<int> result{-99};
    // The stop is raised on the UI thread while the box is open, and the caller must then get
    // IDCANCEL with no button pressed.
    WhenOpen([](QWidget*) { crt::RequestStop(); });
    std::thread game([&] { result = ShowMessageBox(1, "正解。", 700, 250); });
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return result.load() != -99; }, 30000));
    game.join();
    EXPECT_EQ(result.load(), IDCANCEL);
    EXPECT_EQ(OpenBox(), nullptr);

    // With the stop already raised, a caller on another thread does not wait.
    std::thread late([&] { result = ShowMessageBox(1, "正解。", 700, 250); });
    // No events are processed here, so this join returns only if ShowMessageBox gives up without
    // needing the UI thread.
    late.join();
    EXPECT_EQ(result.load(), IDCANCEL);
}

}  // namespace
