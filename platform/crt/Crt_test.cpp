#include "platform/crt/Crt.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

TEST(Crt, RandFollowsTheRuntimeGenerator) {
    crt::srand(1);
    // The first values of the runtime's generator seeded with 1.
    EXPECT_EQ(crt::rand(), 41);
    EXPECT_EQ(crt::rand(), 18467);
    EXPECT_EQ(crt::rand(), 6334);
    crt::srand(12345);
    int a = crt::rand();
    crt::srand(12345);
    EXPECT_EQ(crt::rand(), a);
    for (int i = 0; i < 1000; ++i) {
        int v = crt::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, crt::kRandMax);
    }
}

TEST(Crt, EachThreadStartsAtSeedOne) {
    crt::srand(999);
    crt::rand();
    int first = -1;
    std::thread t([&] { first = crt::rand(); });
    t.join();
    EXPECT_EQ(first, 41);
}

// The clock's thread moves the clock; the other threads' sleeps end when it
// reaches their deadlines, each woken thread getting its turn before the owner
// goes on.
TEST(Crt, OnlyTheClocksThreadMovesTheVirtualClock) {
    // A plain sleep and a doze that nothing ends early behave alike.
    const std::function<void()> sleeps[] = {[] { Sleep(30); }, [] { crt::Doze(30, [] { return false; }); }};
    for (const auto& sleep : sleeps) {
        crt::SetVirtualTime(true);
        crt::TakeVirtualClock();
        const ULONGLONG t0 = GetTickCount64();
        std::vector<ULONGLONG> woke;
        std::thread other([&] {
            for (int i = 0; i < 3; ++i) {
                sleep();
                woke.push_back(GetTickCount64() - t0);
            }
        });
        while (crt::VirtualSleepers() == 0) std::this_thread::yield();
        for (int i = 0; i < 10; ++i) Sleep(20);
        other.join();
        EXPECT_EQ(GetTickCount64() - t0, 200u);
        // Each sleep ended exactly at its deadline.
        EXPECT_EQ(woke, (std::vector<ULONGLONG>{30, 60, 90}));
        crt::ReleaseVirtualClock();
        crt::SetVirtualTime(false);
    }
}

TEST(Crt, ADozeEndsWhenItsConditionHolds) {
    std::atomic<bool> flag{false};
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        flag = true;
    });
    const auto r0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(crt::Doze(60000, [&] { return flag.load(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - r0, std::chrono::seconds(30));
    setter.join();
    EXPECT_FALSE(crt::Doze(20, [] { return false; }));
}

TEST(Crt, ASleeperGoesOnWhenTheClockStandsStillOrIsReleased) {
    crt::SetVirtualTime(true);
    crt::TakeVirtualClock();
    const ULONGLONG t0 = GetTickCount64();
    auto real0 = std::chrono::steady_clock::now();
    std::thread stalled([] { Sleep(1000000); });
    stalled.join();
    EXPECT_LT(std::chrono::steady_clock::now() - real0, std::chrono::seconds(20));
    EXPECT_EQ(GetTickCount64(), t0);
    crt::ReleaseVirtualClock();
    std::thread free([] { Sleep(500); });
    free.join();
    EXPECT_EQ(GetTickCount64() - t0, 500u);
    crt::SetVirtualTime(false);
}

TEST(Crt, VirtualTimeMovesOnlyBySleep) {
    crt::SetVirtualTime(true);
    ULONGLONG t0 = GetTickCount64();
    time_t s0 = crt::time(nullptr);
    Sleep(300000);
    EXPECT_EQ(GetTickCount64() - t0, 300000u);
    EXPECT_GE(crt::time(nullptr) - s0, 299);
    crt::SetVirtualTime(false);
    ULONGLONG r0 = GetTickCount64();
    Sleep(20);
    EXPECT_GE(GetTickCount64() - r0, 19u);
}

TEST(Crt, StopListenersHearEachStopUntilRemoved) {
    crt::ClearStopRequest();
    std::atomic<int> a{0}, b{0};
    const int first = crt::AddStopListener([&] { ++a; });
    const int second = crt::AddStopListener([&] {
        // Raised already when the listener runs.
        if (crt::IsStopRequested()) ++b;
    });
    EXPECT_NE(first, second);
    std::thread([] { crt::RequestStop(); }).join();
    EXPECT_EQ(a.load(), 1);
    EXPECT_EQ(b.load(), 1);
    crt::RemoveStopListener(first);
    crt::RequestStop();
    EXPECT_EQ(a.load(), 1);
    EXPECT_EQ(b.load(), 2);
    crt::RemoveStopListener(second);
    crt::RemoveStopListener(second);  // twice is harmless
    crt::RequestStop();
    EXPECT_EQ(b.load(), 2);
    crt::ClearStopRequest();
}

// Keeps the blocks below from being optimised away.
void* volatile g_heapSink;

// A big block comes from the system and goes back to it when freed, however big
// the block freed before it; a small one stays on the heap.
TEST(Crt, LargeHeapBlocksComeFromAndGoBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_FALSE(crt::ReturnLargeBlocksToSystem());
    GTEST_SKIP() << "the sanitizers' allocators keep their own rule";
#else
    ASSERT_TRUE(crt::ReturnLargeBlocksToSystem());
    auto mapped = [] { return mallinfo2().hblkhd; };
    auto touched = [](size_t bytes) {
        void* p = std::malloc(bytes);
        if (p) std::memset(p, 1, bytes);
        g_heapSink = p;
        return p;
    };
    // Under glibc's own rule this free would take the bound up to 8 MB.
    std::free(touched(size_t{8} << 20));
    for (size_t bytes : {crt::kLargeBlockBytes, size_t{2} << 20, size_t{6} << 20}) {
        const size_t before = mapped();
        void* p = touched(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(mapped(), before + bytes) << bytes;
        std::free(p);
        EXPECT_EQ(mapped(), before) << bytes;
    }
    const size_t before = mapped();
    void* small = touched(crt::kLargeBlockBytes / 4);
    EXPECT_EQ(mapped(), before);
    std::free(small);
#endif
}
