// The configuration fontconfig is read with, loaded ahead on a thread of its own:
// once per process, so these cases have a binary of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "platform/gdi/GdiTestUtil.h"

namespace {

// What a line of Mincho text leaves on a white 24-bit surface.
std::vector<COLORREF> DrawText(const char* text) {
    TestSurface s(24, 120, 40, BasicTable());
    s.Fill(RGB(255, 255, 255));
    HFONT font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "ＭＳ 明朝");
    HGDIOBJ old = SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 4, 4, text, static_cast<int>(std::strlen(text)));
    SelectObject(s.dc, old);
    DeleteObject(font);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) pixels.push_back(s.Get(x, y));
    return pixels;
}

// Until some lookup waits for the load (or the hang bound has passed).
void UntilAWaiter() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (gdi::FontConfigWaiters() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

TEST(FontConfigLoad, AnExitWhileTheLoadRunsWaitsForItAndEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The load goes on only once the exit's release of it waits.
            gdi::SetFontConfigLoadHook(UntilAWaiter);
            gdi::StartFontConfigLoad();
            std::exit(7);
        },
        testing::ExitedWithCode(7), "");
}

TEST(FontConfigLoad, TextDrawnBeforeTheLoadEndsWaitsForItAndDrawsTheSamePixels) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    gdi::SetFontConfigLoadHook([released] { released.wait(); });
    gdi::StartFontConfigLoad();
    gdi::StartFontConfigLoad();  // once only

    std::vector<COLORREF> during;
    std::thread drawer([&] { during = DrawText("霞野 abc"); });
    UntilAWaiter();
    ASSERT_EQ(1, gdi::FontConfigWaiters()) << "the text waits for the load";
    release.set_value();
    drawer.join();
    gdi::SetFontConfigLoadHook(nullptr);

    const std::vector<COLORREF> after = DrawText("霞野 abc");
    EXPECT_EQ(after, during);
    const std::vector<COLORREF> blank(after.size(), RGB(255, 255, 255));
    EXPECT_NE(blank, during) << "the text was drawn";
    std::string file;
    int index = -1;
    ASSERT_TRUE(gdi::ResolveFace("ＭＳ 明朝", file, index));
    char* real = realpath(file.c_str(), nullptr);
    const std::string name = real ? real : file;
    free(real);
    EXPECT_EQ("ipam.ttf", name.substr(name.rfind('/') + 1));
    EXPECT_EQ(0, gdi::FontConfigWaiters());
}

}  // namespace
