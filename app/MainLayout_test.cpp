#include "app/MainLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(MainLayoutTest, SizingRuleOnScreensAndWorkAreas) {
    struct Case {
        const char* name;
        RECT work;
        int frameX, frameY;  // window minus client
        RECT window;
        int clientW, clientH, shortX, shortY;
    };
    const Case cases[] = {
        {"1280 x 1024 fits", {0, 0, 1280, 994}, 0, 0, {0, 0, 984, 628}, 984, 628, 0, 0},
        {"exactly the design size fits", {0, 0, 984, 628}, 0, 0, {0, 0, 984, 628}, 984, 628, 0, 0},
        {"1024 x 600: too low, the width cut to 980", {0, 0, 1024, 600}, 0, 0, {0, 0, 980, 600}, 980, 600, 4, 28},
        {"800 x 600: short on both axes", {0, 0, 800, 572}, 0, 0, {0, 0, 800, 572}, 800, 572, 184, 56},
        {"too narrow, the height cut to 626", {0, 0, 900, 768}, 0, 0, {0, 0, 900, 626}, 900, 626, 84, 2},
        // A work area that does not start at the corner: the window still goes to (0, 0).
        {"task bar on the left", {60, 0, 1024, 600}, 0, 0, {0, 0, 964, 600}, 964, 600, 20, 28},
        {"a frame counts", {0, 0, 1280, 1024}, 8, 30, {0, 0, 992, 658}, 984, 628, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The template's window at the corner, 319 × 200 dialog units in pixels.
        RECT start{0, 0, 479 + c.frameX, 325 + c.frameY};
        MainWindowPlacement p = PlaceMainWindow(start, 479, 325, c.work);
        EXPECT_EQ(p.window.left, c.window.left);
        EXPECT_EQ(p.window.top, c.window.top);
        EXPECT_EQ(p.window.right, c.window.right);
        EXPECT_EQ(p.window.bottom, c.window.bottom);
        EXPECT_EQ(p.clientWidth, c.clientW);
        EXPECT_EQ(p.clientHeight, c.clientH);
        EXPECT_EQ(p.shortX, c.shortX);
        EXPECT_EQ(p.shortY, c.shortY);
    }
}

TEST(MainLayoutTest, AutoScrollMovesAtMostFivePixelsWithinTheShortfall) {
    int nx, ny;
    // No shortfall: no edge moves the view.
    EXPECT_FALSE(AutoScrollStep(0, 0, 0, 0, 0, 0, 984, 628, nx, ny));
    EXPECT_FALSE(AutoScrollStep(979, 599, 0, 0, 0, 0, 984, 628, nx, ny));
    // A 4-pixel shortfall: at the left edge the view already sits at 0; the right
    // edge pulls it left until -4.
    EXPECT_FALSE(AutoScrollStep(0, 300, 0, 0, 4, 0, 980, 628, nx, ny));
    ASSERT_TRUE(AutoScrollStep(979, 300, 0, 0, 4, 0, 980, 628, nx, ny));
    EXPECT_EQ(nx, -4);
    EXPECT_EQ(ny, 0);
    // Within 29 pixels of the 150-pixel limit the step is 0.
    EXPECT_FALSE(AutoScrollStep(980 - 150 + 29, 300, 0, 0, 100, 0, 980, 628, nx, ny));
    ASSERT_TRUE(AutoScrollStep(980 - 150 + 30, 300, 0, 0, 100, 0, 980, 628, nx, ny));
    EXPECT_EQ(nx, -1);
    // The step is at most 5 (4 at the far edge) and the offsets stay in -short ... 0.
    ASSERT_TRUE(AutoScrollStep(979, 599, 0, 0, 100, 100, 980, 600, nx, ny));
    EXPECT_EQ(nx, -4);
    EXPECT_EQ(ny, -4);
    ASSERT_TRUE(AutoScrollStep(0, 0, -10, -10, 100, 100, 980, 600, nx, ny));
    EXPECT_EQ(nx, -5);
    EXPECT_EQ(ny, -5);
    ASSERT_TRUE(AutoScrollStep(979, 300, -3, 0, 4, 0, 980, 600, nx, ny));
    EXPECT_EQ(nx, -4);
    EXPECT_FALSE(AutoScrollStep(979, 300, -4, 0, 4, 0, 980, 600, nx, ny));
    ASSERT_TRUE(AutoScrollStep(0, 0, -4, -4, 100, 100, 980, 600, nx, ny));
    EXPECT_EQ(nx, 0);  // (150 - (0 - 4)) / 30 = 5, limited to 0
    EXPECT_EQ(ny, 0);
    // Positions are in the frame: the offset is added first.
    ASSERT_TRUE(AutoScrollStep(150, 300, -30, 0, 100, 0, 980, 600, nx, ny));
    EXPECT_EQ(nx, -29);
}

TEST(MainLayoutTest, CommandsAreRoutedOnTheWholeWParam) {
    struct Case {
        WPARAM wParam;
        MainCommandRoute route;
    };
    const Case cases[] = {
        {1200, ROUTE_NAVI_SHOWN},
        {1300, ROUTE_TO_NAVIGATOR},
        {1400, ROUTE_TO_NAVIGATOR},
        // A notification code in the high word makes it another command.
        {(1u << 16) | 1200, ROUTE_OTHER},
        {(1u << 16) | 1400, ROUTE_OTHER},
        {1, ROUTE_OTHER},
        {1401, ROUTE_OTHER},
    };
    for (const Case& c : cases) EXPECT_EQ(RouteMainCommand(c.wParam), c.route) << c.wParam;
}

TEST(MainLayoutTest, RegistSwitchIsLookedForInTheArgumentsOnly) {
    struct Case {
        std::vector<CString> args;
        bool build;
    };
    const Case cases[] = {
        {{"/REGIST"}, true},
        {{"/regist"}, true},
        {{"/RegistAll"}, true},
        {{"-x", "foo/regist"}, true},
        {{}, false},
        {{"REGIST"}, false},
        {{"/REGIS"}, false},
        {{"/ＲＥＧＩＳＴ"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasRegistSwitch(c.args), c.build) << (c.args.empty() ? "" : c.args[0].GetString());
}

TEST(MainLayoutTest, FileCheckSwitchIsAWholeArgument) {
    EXPECT_TRUE(HasFileCheckSwitch({"-x", "--file-check"}));
    EXPECT_FALSE(HasFileCheckSwitch({}));
    EXPECT_FALSE(HasFileCheckSwitch({"--file-check=1"}));
    EXPECT_FALSE(HasFileCheckSwitch({"--FILE-CHECK"}));
}

}  // namespace
