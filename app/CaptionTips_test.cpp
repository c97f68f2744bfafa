#include "app/CaptionTips.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Caption.h"
#include "platform/crt/Crt.h"

namespace {

// The tips of the main window at 984 pixels, with timers that tick on the
// virtual clock.
class Tips : public CCaptionTips {
public:
    Tips() {
        for (CaptionButton b : g_aCaptionTipOrder) {
            RECT r = CaptionButtonRect(b, 984);
            AddTip(g_aCaptionButtons[b].tip, &r, g_aCaptionButtons[b].id);
        }
    }
    // Lets virtual time pass in 10 ms steps, ticking due timers.
    void Pass(ULONGLONG ms) {
        for (ULONGLONG t = 0; t < ms; t += 10) {
            crt::AdvanceVirtualTime(10);
            for (UINT_PTR id : {UINT_PTR(IDT_TIP_SHOW), UINT_PTR(IDT_TIP_HIDE)}) {
                auto it = due.find(id);
                if (it != due.end() && GetTickCount64() >= it->second) {
                    it->second += periods[id];
                    OnTipTimer(id);
                }
            }
        }
    }
    bool shown = false;
    std::string text;
    std::vector<std::string> placed;
    std::map<UINT_PTR, ULONGLONG> due;
    std::map<UINT_PTR, UINT> periods;

protected:
    void TipSetTimer(UINT_PTR id, UINT ms) override {
        due[id] = GetTickCount64() + ms;
        periods[id] = ms;
    }
    void TipKillTimer(UINT_PTR id) override { due.erase(id); }
    void TipShow() override { shown = true; }
    void TipHide() override { shown = false; }
    void TipPlace(const CString& t) override {
        text = t.GetString();
        placed.push_back(text);
    }
};

class CaptionTipsTest : public ::testing::Test {
protected:
    void SetUp() override { crt::SetVirtualTime(true); }
    void TearDown() override { crt::SetVirtualTime(false); }
    Tips tips;
    const POINT help{915, 12};      // ヘルプ
    const POINT minimise{935, 12};  // 最小化
    const POINT unnamed{950, 12};
};

TEST_F(CaptionTipsTest, RestingShowsAfterTheDelayAndHidesAfterTheShowTime) {
    tips.RelayMouse(WM_MOUSEMOVE, help);
    EXPECT_EQ(tips.text, "ヘルプ");
    EXPECT_TRUE(tips.IsPending());
    tips.Pass(1190);
    EXPECT_FALSE(tips.shown);
    tips.RelayMouse(WM_MOUSEMOVE, POINT{916, 13});  // resting moves keep the delay
    tips.Pass(10);
    EXPECT_TRUE(tips.shown);
    EXPECT_FALSE(tips.IsPending());
    tips.Pass(2990);
    EXPECT_TRUE(tips.shown);
    tips.Pass(10);
    EXPECT_FALSE(tips.shown);
    // Still on the same button: it stays hidden, however long the mouse rests.
    tips.RelayMouse(WM_MOUSEMOVE, help);
    tips.Pass(5000);
    EXPECT_FALSE(tips.shown);
    EXPECT_EQ(tips.GetCurrent(), 2);
    EXPECT_EQ(tips.placed.size(), 1u);
}

TEST_F(CaptionTipsTest, LeavingTheBandOrPressingResetsTheTip) {
    const struct {
        UINT message;
        POINT p;
    } resets[] = {
        {WM_MOUSEMOVE, POINT{915, 25}},  // below y 24
        {WM_MOUSEMOVE, POINT{500, 12}},  // band, no tip
        {WM_MOUSEMOVE, unnamed},         // the unnamed cell has no tip
        {WM_LBUTTONDOWN, help},          // a click hides at once
        {WM_RBUTTONUP, help},
        {WM_MBUTTONDOWN, help},
    };
    for (const auto& r : resets) {
        tips.RelayMouse(WM_MOUSEMOVE, help);
        tips.Pass(1200);
        ASSERT_TRUE(tips.shown);
        tips.RelayMouse(r.message, r.p);
        EXPECT_FALSE(tips.shown) << r.message;
        EXPECT_EQ(tips.GetCurrent(), -1);
        EXPECT_TRUE(tips.due.empty());
        tips.Pass(5000);
        EXPECT_FALSE(tips.shown);
    }
    // Back on the button after leaving: the delay runs again.
    tips.RelayMouse(WM_MOUSEMOVE, help);
    tips.Pass(1100);
    EXPECT_FALSE(tips.shown);
    tips.Pass(100);
    EXPECT_TRUE(tips.shown);
}

TEST_F(CaptionTipsTest, MovingToAnotherButtonWhileShownSwitchesAtOnce) {
    tips.RelayMouse(WM_MOUSEMOVE, help);
    tips.Pass(1200);
    ASSERT_TRUE(tips.shown);
    tips.Pass(2000);
    tips.RelayMouse(WM_MOUSEMOVE, minimise);
    EXPECT_TRUE(tips.shown);
    EXPECT_EQ(tips.text, "最小化");
    EXPECT_EQ(tips.GetCurrent(), 1);
    tips.Pass(2990);  // a full show time from the switch
    EXPECT_TRUE(tips.shown);
    tips.Pass(10);
    EXPECT_FALSE(tips.shown);
}

TEST_F(CaptionTipsTest, MovingWhilePendingChangesTheTextAndKeepsTheDelay) {
    tips.RelayMouse(WM_MOUSEMOVE, help);
    tips.Pass(800);
    tips.RelayMouse(WM_MOUSEMOVE, minimise);
    EXPECT_EQ(tips.text, "最小化");
    EXPECT_FALSE(tips.shown);
    tips.Pass(400);  // 1200 ms after the first move
    EXPECT_TRUE(tips.shown);
    EXPECT_EQ(tips.text, "最小化");
}

TEST_F(CaptionTipsTest, OtherMessagesAreIgnored) {
    tips.RelayMouse(WM_MOUSEMOVE, help);
    tips.Pass(1200);
    for (UINT message : {UINT(WM_LBUTTONDBLCLK), UINT(0x00A0) /* non-client move */, UINT(0x00A1), UINT(WM_KEYDOWN)})
        tips.RelayMouse(message, POINT{500, 100});
    EXPECT_TRUE(tips.shown);
    EXPECT_EQ(tips.GetCurrent(), 2);
}

}  // namespace
