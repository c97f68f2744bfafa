// Fuzz entry for the score file of the memorisation tests (clang
// -fsanitize=fuzzer): the first 7200 bytes read as a table; a table taken as
// valid holds only poems, rates and counts the game can index and writes back
// to the very bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "learning/StatTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < static_cast<size_t>(kScoreFileBytes)) return 0;
    unsigned char bytes[kScoreFileBytes];
    std::memcpy(bytes, data, sizeof bytes);
    StatTable table;
    DecodeStats(bytes, table);
    if (!StatsValid(table)) return 0;
    for (int k = 0; k < kStatTests; ++k)
        for (int n = 0; n < kStatPoems; ++n) {
            const StatRecord& r = table.rec[k][n];
            if (r.poem != n + 1 || r.rate < 0 || r.rate > 100 || r.count < 0) std::abort();
        }
    unsigned char again[kScoreFileBytes];
    EncodeStats(table, again);
    if (std::memcmp(bytes, again, sizeof bytes) != 0) std::abort();
    return 0;
}
