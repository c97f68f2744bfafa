// For tests of a whole game: the rankings file after the game's one result. The
// layout is written out here rather than taken from CScoreFile, so a fault there
// shows as a wrong file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace scorecheck {

// Whether bytes (all of "Score.dat") hold exactly one result: the first record of
// gameId's table (20, 30, 40, 50, in that order, 12000 bytes each) with a time and
// the player's and the opponent's counts, and nothing else anywhere in the file.
inline ::testing::AssertionResult HoldsOnlyResult(const std::string& bytes, int gameId, int player, int opponent) {
    static const int kGames[] = {20, 30, 40, 50};
    constexpr size_t kTableBytes = 12000, kFileBytes = 4 * kTableBytes, kRecordBytes = 12;
    size_t at = kFileBytes;
    for (size_t i = 0; i < 4; ++i)
        if (kGames[i] == gameId) at = i * kTableBytes;
    if (at == kFileBytes) return ::testing::AssertionFailure() << "game " << gameId << " has no table";
    if (bytes.size() != kFileBytes)
        return ::testing::AssertionFailure() << "the file has " << bytes.size() << " bytes, not " << kFileBytes;
    int record[3];
    std::memcpy(record, bytes.data() + at, sizeof record);
    if (record[0] == 0) return ::testing::AssertionFailure() << "the record of game " << gameId << " has no time";
    if (record[1] != player || record[2] != opponent)
        return ::testing::AssertionFailure() << "the record of game " << gameId << " is " << record[1] << "-"
                                             << record[2] << ", not " << player << "-" << opponent;
    for (size_t i = 0; i < kFileBytes; ++i) {
        if (i == at) i += kRecordBytes;
        if (i < kFileBytes && bytes[i] != '\0')
            return ::testing::AssertionFailure() << "byte " << i << " is set besides the record of game " << gameId;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace scorecheck
