/*
 * Fills, checks and converts the statistics table. The encoder and the decoder walk test kinds and
 * then poems in the same order, so either one changed alone would break the round trip.
 * DecodeStats accepts any bytes; StatsValid is the separate check of the result.
 */
#include "learning/StatTable.h"

namespace {

void PutLe(unsigned char* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    // The lowest byte goes first: 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t GetLe(const unsigned char* p) {
    uint32_t u = 0;
    // Widened to unsigned before the shift, so a high top byte cannot overflow a signed int.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

void ResetStats(StatTable& table) {
    for (int k = 0; k < kStatTests; ++k)
        for (int n = 0; n < kStatPoems; ++n) table.rec[k][n] = StatRecord{n + 1, 0, 0};
}

BOOL StatsValid(const StatTable& table) {
    for (int k = 0; k < kStatTests; ++k)
        for (int n = 0; n < kStatPoems; ++n) {
            const StatRecord& r = table.rec[k][n];
            if (r.poem != n + 1 || r.rate < 0 || r.rate > 100 || r.count < 0) return FALSE;
        }
    return TRUE;
}

void EncodeStats(const StatTable& table, unsigned char (&bytes)[kScoreFileBytes]) {
    unsigned char* p = bytes;
    // The pointer runs on across test kinds: poem 1 of kind 1 starts at byte 100 * 12 = 1200.
    for (int k = 0; k < kStatTests; ++k)
        for (int n = 0; n < kStatPoems; ++n, p += kStatRecordBytes) {
            const StatRecord& r = table.rec[k][n];
            PutLe(p, r.poem);
            PutLe(p + 4, r.rate);
            PutLe(p + 8, r.count);
        }
}

void DecodeStats(const unsigned char (&bytes)[kScoreFileBytes], StatTable& table) {
    const unsigned char* p = bytes;
    for (int k = 0; k < kStatTests; ++k)
        for (int n = 0; n < kStatPoems; ++n, p += kStatRecordBytes)
            table.rec[k][n] = StatRecord{GetLe(p), GetLe(p + 4), GetLe(p + 8)};
}
