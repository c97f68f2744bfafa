/*
 * Checks how a record's count and average become nine bytes and come back, and how those bytes
 * survive in the registry between one record and the next. The codec tests call Encode and Decode
 * directly. The fixture tests work through object lifetimes: constructing a CPlayRecord loads the
 * value and destroying it saves. Stored and Store go around the class to read or plant raw bytes.
 */
#include "game/PlayRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/registry/TestConfigHome.h"
#include "util/Binary.h"
#include "util/Registry.h"

namespace {

class PlayRecordTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without its configuration home.
    void SetUp() override { ASSERT_TRUE(m_config.Ok()); }

    static std::vector<BYTE> Stored(const char* name) {
        CRegistry registry(kPlayRecordKey);
        CBinary data;
        // An absent value comes back as an empty vector, which a saved record's nine bytes can't
        // be mistaken for.
        if (!registry.ReadBinary(CString(""), CString(name), data)) return {};
        return std::vector<BYTE>(data.GetData(), data.GetData() + data.GetLength());
    }
    static void Store(const char* name, const std::vector<BYTE>& bytes) {
        CRegistry registry(kPlayRecordKey);
        ASSERT_TRUE(registry.WriteBinary(CString(""), CString(name), bytes.data(), static_cast<DWORD>(bytes.size())));
    }
    static void Take(const char* name, int ms) {
        // The record saves when it goes out of scope, so each call is one complete load, sample
        // and save.
        CPlayRecord record{CString(name)};
        record.AddSample(ms);
    }

    TestConfigHome m_config;
};

TEST(PlayRecordCodec, EncodesComplementedValuesWithACheckByte) {
    struct Case {
        int count, average;
    } cases[] = {{0, 0}, {1, 1500}, {2, 1300}, {-1, 0x7FFFFFFF}, {123456, -42}};
    for (const Case& c : cases) {
        BYTE bytes[9];
        CPlayRecord::Encode(c.count, c.average, bytes);
        unsigned sum = 0;
        for (int i = 0; i < 9; ++i)
            if (i != 4) sum += bytes[i];
        EXPECT_EQ(sum & 0xFF, bytes[4]) << c.count;
        // Seven occurs in none of the pairs, so a Decode that succeeds without writing its outputs
        // fails the comparisons.
        int count = 7, average = 7;
        ASSERT_TRUE(CPlayRecord::Decode(bytes, 9, &count, &average));
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(c.average, average);
    }
    // A zero record is stored complemented: no byte but the check byte reads 0.
    BYTE zero[9];
    CPlayRecord::Encode(0, 0, zero);
    for (int i = 0; i < 9; ++i)
        if (i != 4) {
            EXPECT_EQ(0xFF, zero[i]) << i;
        }
    // Eight bytes of 0xFF add up to 0x7F8, whose low byte is 0xF8.
    EXPECT_EQ(0xF8, zero[4]);
}

TEST(PlayRecordCodec, RejectsBadLengthsAndSums) {
    BYTE bytes[10];
    CPlayRecord::Encode(3, 900, bytes);
    bytes[9] = 0;
    int count = 0, average = 0;
    EXPECT_FALSE(CPlayRecord::Decode(bytes, 8, &count, &average));
    EXPECT_FALSE(CPlayRecord::Decode(bytes, 10, &count, &average));
    for (int i = 0; i < 9; ++i) {
        BYTE damaged[9];
        std::copy(bytes, bytes + 9, damaged);
        // One flipped bit moves a data byte, and so the sum, by 16, or moves the check byte alone;
        // either way the two disagree.
        damaged[i] ^= 0x10;
        EXPECT_FALSE(CPlayRecord::Decode(damaged, 9, &count, &average)) << i;
    }
}

TEST_F(PlayRecordTest, TakesAccumulateARunningAverage) {
    Take("GenpeiGassen2", 1500);
    {
        CPlayRecord record{CString("GenpeiGassen2")};
        EXPECT_FALSE(record.IsFrozen());
        EXPECT_EQ(1, record.GetCount());
        EXPECT_EQ(1500, record.GetAverage());
    }
    std::vector<BYTE> first = Stored("GenpeiGassen2");
    ASSERT_EQ(9u, first.size());

    Take("GenpeiGassen2", 700);  // (700 + 3 * 1500) / 4
    Take("GenpeiGassen2", -13);  // (-13 + 3 * 1300) / 4 = 971 (truncated toward zero)
    CPlayRecord record{CString("GenpeiGassen2")};
    EXPECT_EQ(3, record.GetCount());
    EXPECT_EQ(971, record.GetAverage());
    // The other games' values are their own.
    EXPECT_TRUE(Stored("TirasiTori2").empty());
}

TEST_F(PlayRecordTest, ADamagedValueIsFrozenAndNeverRewritten) {
    BYTE good[9];
    CPlayRecord::Encode(5, 800, good);
    std::vector<BYTE> badSum(good, good + 9);
    badSum[4] ^= 1;
    std::vector<std::vector<BYTE>> damaged = {
        std::vector<BYTE>(good, good + 8),
        [&] {
            std::vector<BYTE> v(good, good + 9);
            v.push_back(0);
            return v;
        }(),
        badSum,
    };
    for (const std::vector<BYTE>& bytes : damaged) {
        Store("KyougiKaruta2", bytes);
        // The second pass loads after the first record's destructor has run, so it would catch a
        // save that replaced the damaged bytes.
        for (int i = 0; i < 2; ++i) {
            CPlayRecord record{CString("KyougiKaruta2")};
            EXPECT_TRUE(record.IsFrozen());
            record.AddSample(100);
            EXPECT_EQ(0, record.GetCount());
        }
        EXPECT_EQ(bytes, Stored("KyougiKaruta2")) << bytes.size();
    }
}

}  // namespace
