// The statistics of the six tests and their image in the score file. No files,
// no threads: the decoder of what a score file holds.
#pragma once

#include <cstdint>

#include "platform/base/windef.h"

constexpr int kStatTests = 6;
constexpr int kStatPoems = 100;
constexpr int kStatRecordBytes = 12;
constexpr int kScoreFileBytes = kStatTests * kStatPoems * kStatRecordBytes;  // 7200

struct StatRecord {
    int32_t poem;
    int32_t rate;   // 0..100
    int32_t count;  // times asked
};

// [k][n - 1] is poem n of test kind k.
struct StatTable {
    StatRecord rec[kStatTests][kStatPoems];
};

// Every field 0 but the poem numbers.
void ResetStats(StatTable& table);
// Every record holds its own poem, a rate 0..100 and a count >= 0.
BOOL StatsValid(const StatTable& table);

// The file image: records in table order, each poem, rate, count as 32-bit
// little-endian signed.
void EncodeStats(const StatTable& table, unsigned char (&bytes)[kScoreFileBytes]);
void DecodeStats(const unsigned char (&bytes)[kScoreFileBytes], StatTable& table);
