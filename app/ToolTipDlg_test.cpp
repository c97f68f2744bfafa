/*
 * Drives a real tip window with mouse messages made by hand and checks its text, timing, place and
 * colours. The fixture registers the caption buttons' tips in their table order, and Relay sends
 * each message with the cursor moved to the same point. Each test then follows the tip from
 * pending to shown or cancelled.
 */
#include "app/ToolTipDlg.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "app/Caption.h"
#include "app/CaptionUiTestUtil.h"

namespace {

using captiontest::CaptionUiTest;
using captiontest::Drain;

class ToolTipWindow : public CaptionUiTest {
protected:
    void SetUp() override {
        CaptionUiTest::SetUp();
        ASSERT_TRUE(tip.Create(&main));
        for (CaptionButton b : g_aCaptionTipOrder) {
            RECT r = CaptionButtonRect(b, 988);
            tip.AddTip(g_aCaptionButtons[b].tip, &r, g_aCaptionButtons[b].id);
        }
        main.GetWindowRect(&frame);
    }
    void TearDown() override {
        // The tip goes before the fixture destroys the main window it refers to.
        tip.DestroyWindow();
        CaptionUiTest::TearDown();
    }
    // A mouse message at p of the main window, the cursor there too.
    void Relay(UINT message, POINT p) {
        MSG msg{main.m_hWnd, message, 0, 0, 0, {frame.left + p.x, frame.top + p.y}};
        // TipPlace asks for the cursor's position instead of using the message's, so both have to
        // agree.
        QCursor::setPos(msg.pt.x, msg.pt.y);
        tip.RelayEvent(&msg);
    }
    CString Text() {
        // Read from the control, not the member, so this also shows that the text reached the
        // window.
        CString t;
        if (CWnd* s = tip.GetDlgItem(IDC_TIP_TEXT)) s->GetWindowText(t);
        return t;
    }
    CToolTipDlg tip;
    RECT frame{};
};

TEST_F(ToolTipWindow, ShowsBelowTheCursorWithoutTakingTheFocusAndAClickHidesIt) {
    const POINT help{915, 12};
    Relay(WM_MOUSEMOVE, help);
    // The text is set as soon as the mouse is over the button, while the window waits for its
    // timer.
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(Text(), "ヘルプ");
    // Shown by its own timer.
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return tip.IsWindowVisible() != FALSE; }, 3000));
    EXPECT_NE(QApplication::activeWindow(), tip.GetWidget());
    EXPECT_TRUE(tip.GetWidget()->testAttribute(Qt::WA_ShowWithoutActivating));

    RECT r;
    tip.GetWindowRect(&r);
    const QPoint c = QCursor::pos();
    const int w = r.right - r.left;
    EXPECT_EQ(r.top, c.y() + 20);
    // The window is 10 pixels wider than its text, so these are taken off to find the text's
    // middle.
    EXPECT_NEAR(r.left + (w - 10) / 2, c.x(), 3);  // centred on the cursor (give or take the border)
    EXPECT_GT(w, 10);

    // Pale yellow with the text on it.
    const QImage shot = tip.GetWidget()->grab().toImage();
    int pale = 0, dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb p = shot.pixel(x, y);
            if (p == qRgb(0xFF, 0xFF, 0xE8)) ++pale;
            else if (qGray(p) < 100) ++dark;
        }
    EXPECT_GT(pale, shot.width() * shot.height() / 2);
    EXPECT_GT(dark, 5);

    Relay(WM_LBUTTONDOWN, help);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetCurrent(), -1);
}

TEST_F(ToolTipWindow, IgnoresNonClientAndKeyMessagesAndHidesBelowTheBand) {
    Relay(WM_MOUSEMOVE, POINT{935, 12});
    EXPECT_EQ(tip.GetCurrent(), 1);
    EXPECT_EQ(Text(), "最小化");
    // A mouse move to this point, well below the band, would cancel the tip; that it stays pending
    // shows that these two message types are ignored.
    Relay(WM_NCMOUSEMOVE, POINT{500, 300});
    Relay(WM_KEYDOWN, POINT{500, 300});
    EXPECT_EQ(tip.GetCurrent(), 1);
    EXPECT_TRUE(tip.IsPending());
    Relay(WM_MOUSEMOVE, POINT{935, 25});
    EXPECT_EQ(tip.GetCurrent(), -1);
    EXPECT_FALSE(tip.IsPending());
    // Gives a show timer that was left running the time to fire.
    Drain(1400);
    EXPECT_FALSE(tip.IsWindowVisible());
}

}  // namespace
