// The statistics of the six tests, their score file, the choice of a test's
// questions and the three options of the three-choice test. No drawing here.
#pragma once

#include <cstdint>

#include "learning/StatTable.h"
#include "platform/base/windef.h"
#include "platform/text/CString.h"

enum StatsLoad {
    STATS_LOADED,   // a valid score file
    STATS_MISSING,  // nothing at the path: a fresh table that may be written there
    STATS_INVALID,  // something else is there: never read as scores, never written over
};
// Reads the first 7200 bytes of a regular file; the table is reset unless loaded.
// Nothing is ever deleted; a FIFO or a device is never opened for reading.
StatsLoad LoadStatsFile(const CString& path, StatTable& table);
BOOL SaveStatsFile(const CString& path, const StatTable& table);
// What the start dialog asks of a path before it takes it.
inline BOOL ScoreFileUsable(const CString& path) {
    StatTable t;
    return !path.IsEmpty() && LoadStatsFile(path, t) != STATS_INVALID;
}

// One judged answer: right moves the rate half-way to 100 (the first right
// answer sets 100), wrong halves it; the count goes up and stops at its top.
void UpdateStat(StatRecord& record, BOOL right);
// Ascending rate: -1, 0 or 1.
int CompareStatRate(const StatRecord& a, const StatRecord& b);

// The questions of a test that starts: kind 0 asks from, from + 1 ... in order;
// the others the count / 2 lowest rates of the kind and the rest drawn from the
// others, shuffled. Uses the thread's rand(). count is 1..100.
void BuildQuestionOrder(int kind, int count, int from, const StatTable& table, int* questions);

// The three-choice test: the key of a poem's first two lower kana, and the
// options for question poem (Ａ, Ｂ, Ｃ): the poem and the two whose keys lie
// nearest, ties by poem number, then shuffled with rand().
uint32_t ChoiceKey(int poem);
void ChooseOptions(int poem, int (&options)[3]);
