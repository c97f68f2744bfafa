#include "app/MessageBoxDlg.h"

#include <gtest/gtest.h>

namespace {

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
        EXPECT_EQ(l.button.x, 186 / 2 - 28) << c.what;
        EXPECT_EQ(l.button.y, 112 - 60) << c.what;
        EXPECT_EQ(l.text.cx, 96);
        EXPECT_EQ(l.text.cy, 32);
    }
}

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
    EXPECT_EQ((l2.window.bottom - l2.window.top) - (l1.window.bottom - l1.window.top), one.cy);
    EXPECT_EQ(l2.button.y, (l2.window.bottom - l2.window.top) - 60);
}

}  // namespace
