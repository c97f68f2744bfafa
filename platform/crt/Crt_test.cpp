#include "platform/crt/Crt.h"

#include <gtest/gtest.h>

#include <thread>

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
