/*
 * Plays the computer's side: draws its skill for a level, groups and places its cards, then steers
 * a hand that picks, checks and claims a card while a poem is read. LayOutCpuCards fills the group
 * buckets by one key column, and memorising and guessing read those buckets afterwards. Poll is
 * the clock: it counts time, holds the hand back by speed and countdown, and lets Step run one
 * state at a time, from guess to check, then scan and check again until a claim. SetCpuLevel
 * belongs before LayOutCpuCards, because memorising uses the drawn memory value.
 */
#include "modes/CpuOpponent.h"

#include <algorithm>
#include <cstring>

#include "game/GameIds.h"
#include "game/PoemTable.h"
#include "platform/crt/Crt.h"
#include "platform/text/CString.h"

const char* const LevelNames[kMaxLevel] = {"初級", "中級", "上級", "公爵", "天皇"};

// SetCpuLevel adds a draw of 0 to 9 to a base before taking the percentage (0 to 4 for the top
// level's memory, which keeps 95 under 100). Accuracy is a share of 90, so base 70 with a draw of
// 9 gives 90 × 79 / 100 = 71.
const CpuLevelBase CpuLevelTable[kMaxLevel] = {
    {70, 70, 20, {13, 10}},
    {75, 75, 40, {11, 9}},
    {80, 80, 50, {9, 8}},
    {85, 85, 80, {7, 6}},
    {90, 90, 95, {5, 5}},
};

namespace {

constexpr std::array<int, kScanPathLength> MakeScanPath() {
    std::array<int, kScanPathLength> path{};
    for (int r = 0; r < kPathRows; ++r) {
        int* row = &path[r * kScanRowLength];
        for (int c = 0; c < kFieldCols; ++c) row[c] = kFieldCols * r + c;
        // The way back starts one column short of the right end, so that cell comes up once, while
        // the left end both opens and closes the row: row 0 is 0 to 13, then 12 down to 0.
        for (int c = kFieldCols - 2; c >= 0; --c) row[kFieldCols + (kFieldCols - 2 - c)] = kFieldCols * r + c;
    }
    return path;
}

constexpr int kStartSpeed = 100, kStartAccuracy = 90, kStartMemory = 100;
constexpr int kDeadWaitExtra[2] = {15, 12};  // seconds, by CpuRules
constexpr int kFewCards = 10;                // below this the hand hurries and is not drawn
constexpr int kFullRow = kFieldCols;

// The lower verse in kana as the computer compares it (no voicing marks).
CString LowerKana(int poem) {
    CString text;
    text.LoadString(999 + poem);
    return text;
}

// How many leading kana (two bytes each, at most two) two strings share.
int SharedKana(const CString& a, const CString& b) {
    const char* x = a;
    const char* y = b;
    const size_t lx = std::strlen(x), ly = std::strlen(y);
    int n = 0;
    // The length tests come first, so memcmp stays inside both strings when one holds fewer than
    // two kana.
    while (n < 2 && lx >= size_t(2 * n + 2) && ly >= size_t(2 * n + 2) && std::memcmp(x + 2 * n, y + 2 * n, 2) == 0)
        ++n;
    return n;
}

BOOL AllFail(int draws, int accuracy) {
    // With no draws this gives TRUE, which is why Check rules out a count of 0 before calling.
    for (int i = 0; i < draws; ++i)
        if (Chance(accuracy)) return FALSE;
    return TRUE;
}

bool ValidPoem(int poem) { return poem >= 1 && poem <= 100; }

}  // namespace

const std::array<int, kScanPathLength> CpuScanPath = MakeScanPath();

int Percent(int a, int b) {
    const int v = a * b / 100;
    // The result is never 0, so Poll can divide by it.
    return v == 0 ? 1 : v;
}

// The remainder runs from 0 to 99, so a p of 100 or more always succeeds; AdjustCpuLevel can push
// accuracy that far.
BOOL Chance(int p) { return crt::rand() % 100 < p; }

CCpuOpponent::CCpuOpponent(CpuRules rules, CKarutaField* field, ICpuHandView* view)
    : m_rules(rules), m_pField(field), m_pView(view) {
    // These arrays have no initialiser in the class. Zeroed counts make a search before the first
    // layout find empty groups, and a leading 0 ends the memorised list.
    std::memset(m_aGroupBucket, 0, sizeof m_aGroupBucket);
    std::memset(m_aGroupCount, 0, sizeof m_aGroupCount);
    std::memset(m_aMemorised, 0, sizeof m_aMemorised);
}

void CCpuOpponent::ClearHand() {
    m_nCpuState = CPU_GUESS;
    m_nCpuTarget = 0;
    m_nCpuClaim = 0;
    m_nCpuTick = 0;
    m_nCpuCountdown = 0;
}

void CCpuOpponent::SetCpuLevel(int level, int cardsOnField) {
    m_nLevel = level;
    m_nSpeed = kStartSpeed;
    m_nAccuracy = kStartAccuracy;
    m_nMemory = kStartMemory;
    int deadShare = cardsOnField;
    if (level >= kMinLevel && level <= kMaxLevel) {
        const CpuLevelBase& base = CpuLevelTable[level - 1];
        const int r1 = crt::rand() % 10;
        const int r2 = crt::rand() % 10;
        const int r3 = level == kMaxLevel ? crt::rand() % 5 : crt::rand() % 10;
        const int r4 = crt::rand() % 10;
        m_nSpeed = Percent(kStartSpeed, base.speed + r1);
        m_nAccuracy = Percent(kStartAccuracy, base.accuracy + r2);
        m_nMemory = Percent(kStartMemory, base.memory + r3);
        deadShare = Percent(cardsOnField, base.deadShare[m_rules] + r4);
    }
    // At level 1 with 50 cards, CPU_GENPEI takes 13 to 22 percent, which is 6 to 11, and so waits
    // 21 to 26 seconds.
    m_nDeadWait = deadShare + kDeadWaitExtra[m_rules];
    ClearHand();
}

void CCpuOpponent::AdjustCpuLevel(int readCount, int cpuCount, int playerCount) {
    // Drawing afresh first keeps corrections from earlier readings from piling up.
    SetCpuLevel(m_nLevel, cpuCount + playerCount);
    const int lead = cpuCount - playerCount;
    if (lead >= 0) return;
    const int n = std::clamp(readCount, 0, 100);
    // The clamp keeps the divisor at 1 or more. With lead -24, n = 0 gives -23 × -51 × 2 / 100 =
    // 23, which raises speed and lowers accuracy; n = 99 gives -1200 × 48 × 2 / 100 = -1152, which
    // does the reverse.
    int d = ((lead * 100 / (101 - n)) * (n - 51) * 2) / 100;
    if (d == 0) d = 1;
    int e = (100 - m_nSpeed) * d / 100;
    if (e == 0) e = 1;
    m_nSpeed += e;
    int f = (m_nAccuracy / 10) * d / 100;
    if (f == 0) f = 1;
    m_nAccuracy -= f;
}

void CCpuOpponent::LayOutCpuCards(const int playerDeal[kSideCards], const int cpuDeal[kSideCards]) {
    std::memset(m_aGroupCount, 0, sizeof m_aGroupCount);
    m_nKeyColumn = crt::rand() % 4;
    const int* deals[2] = {playerDeal, cpuDeal};
    for (int side = SIDE_PLAYER; side <= SIDE_CPU; ++side)
        for (int i = 0; i < kSideCards; ++i) {
            const int poem = deals[side][i];
            if (!ValidPoem(poem)) continue;
            const int key = PoemTable[poem].group[m_nKeyColumn];
            if (key < 0 || key >= kKeysPerSide) continue;
            const int row = kKeysPerSide * side + key;
            if (m_aGroupCount[row] < kBucketSize) m_aGroupBucket[row][m_aGroupCount[row]++] = poem;
        }
    MemoriseCards();

    // Row by row from the far row; groups in key order fill the row from its two
    // ends in turn, and a group that would crowd the row past a drawn limit opens
    // the next row. The last row is never closed.
    int buffer[kFullRow] = {};
    int gridRow = 0, left = 0, right = 0;
    bool nextLeft = true;
    auto flush = [&] {
        // The whole row is written, zeros included, so whatever stood in that grid row is
        // replaced.
        for (int c = 0; c < kFullRow; ++c) m_pField->SetCell(SIDE_CPU, c, gridRow, buffer[c]);
        std::fill(buffer, buffer + kFullRow, 0);
        left = right = 0;
        ++gridRow;
    };
    auto putLeft = [&](const int* cards, int n) {
        for (int i = 0; i < n && left < kFullRow - right; ++i) buffer[left++] = cards[i];
        nextLeft = false;
    };
    for (int row = kKeysPerSide + 1; row < kBucketRows; ++row) {
        const int n = m_aGroupCount[row];
        if (n == 0) continue;
        const int limit = kFullRow - crt::rand() % 4;
        const int* cards = m_aGroupBucket[row];
        // With 6 cards on the left, 3 on the right and a group of 3, a limit of 11 closes the row
        // and a limit of 12 does not. The gridRow test keeps the final flush inside the grid.
        if (left + n + right > limit && gridRow < kFieldRows - 1) {
            flush();
            putLeft(cards, n);
        } else if (nextLeft || left + n + right > kFullRow) {
            // Also reached when the last row cannot hold the group: putLeft stops at the
            // right-hand block, and the loop at the end places the cards cut off.
            putLeft(cards, n);
        } else {
            // The group keeps its order and touches the block already there: right = 2 and n = 3
            // fill columns 9 to 11.
            for (int i = 0; i < n; ++i) buffer[kFullRow - right - n + i] = cards[i];
            right += n;
            nextLeft = true;
        }
    }
    flush();
    // Nothing is lost even if a row had no room: such a card takes the first free cell.
    for (int i = 0; i < kSideCards; ++i) {
        int c, r;
        if (ValidPoem(cpuDeal[i]) && !m_pField->FindCard(cpuDeal[i], nullptr, nullptr, nullptr) &&
            m_pField->FirstEmptyCell(SIDE_CPU, &c, &r))
            m_pField->SetCell(SIDE_CPU, c, r, cpuDeal[i]);
    }
}

void CCpuOpponent::MemoriseCards() {
    int n = 0;
    // Hits are packed from the front and the rest stays 0, the end mark at which IsMemorised
    // stops.
    std::memset(m_aMemorised, 0, sizeof m_aMemorised);
    for (int row = kKeysPerSide + 1; row < kBucketRows; ++row)
        for (int i = 0; i < m_aGroupCount[row]; ++i)
            if (Chance(m_nMemory)) m_aMemorised[n++] = m_aGroupBucket[row][i];
    // The player's cards are half as likely to be remembered: memory 75 gives 37 percent.
    for (int row = 1; row < kKeysPerSide; ++row)
        for (int i = 0; i < m_aGroupCount[row]; ++i)
            if (Chance(m_nMemory / 2)) m_aMemorised[n++] = m_aGroupBucket[row][i];
}

BOOL CCpuOpponent::IsMemorised(int poem) const {
    for (int i = 0; i < 100 && m_aMemorised[i] != 0; ++i)
        if (m_aMemorised[i] == poem) return TRUE;
    return FALSE;
}

int CCpuOpponent::GuessCardPosition(int poem, int* kimarijiLength, int* col, int* pathRow) {
    if (!ValidPoem(poem)) return 0;
    *kimarijiLength = PoemTable[poem].kimarijiLength;
    const int key = PoemTable[poem].group[m_nKeyColumn];
    for (int side : {SIDE_CPU, SIDE_PLAYER}) {
        // A failed draw moves on to the player's group and then to a random card; no draw is spent
        // where the group has no card.
        const int card = FindCardInGroup(key, side, col, pathRow);
        if (card != 0 && Chance(m_nAccuracy)) return card;
    }
    return m_pField->RandomCardOfSide(SIDE_CPU, col, pathRow);
}

int CCpuOpponent::FindCardInGroup(int key, int side, int* col, int* pathRow) const {
    if (key < 0 || key >= kKeysPerSide) return 0;
    // side may change inside the loop, so the bound and the row are worked out anew on each pass.
    for (int i = 0; i < m_aGroupCount[kKeysPerSide * side + key]; ++i) {
        const int card = m_aGroupBucket[kKeysPerSide * side + key][i];
        int at, c, r;
        if (!m_pField->FindCard(card, &at, &c, &r)) continue;
        if (at != side) {
            // 源平合戦 passes over a card sent across; 競技かるた follows it to
            // the other side and goes on there from the next position.
            if (m_rules == CPU_KYOUGI) side = at;
            continue;
        }
        *col = c;
        *pathRow = PathRow(side, r);
        return card;
    }
    return 0;
}

int CCpuOpponent::Poll(int mask, int readingCard, int cardsOnField) {
    // Both counters move before the tests below, so a pause keeps running while no card may be
    // taken.
    ++m_nCpuTick;
    --m_nCpuCountdown;
    if (readingCard == 0 || mask != GROUP_CARDS) return 0;
    // Speed 70 gives Percent(10, 30) = 3, a step on every third poll at most; speed 100 gives 1.
    if (m_nCpuTick % Percent(10, 100 - m_nSpeed) != 0 || m_nCpuCountdown > 0) return 0;
    m_nCpuCountdown = 0;
    if (m_nCpuClaim != 0) {
        const int claim = m_nCpuClaim;
        // Cleared as it is handed over, so a claim is reported once, and the hand goes back to
        // scanning.
        m_nCpuClaim = 0;
        m_nCpuState = CPU_SCAN;
        return -claim;
    }
    Step(readingCard, cardsOnField);
    return 0;
}

void CCpuOpponent::Step(int readingCard, int cardsOnField) {
    switch (m_nCpuState) {
    case CPU_GUESS: {
        int k = 0, c = 0, r = 0;
        const int target = GuessCardPosition(readingCard, &k, &c, &r);
        if (target == 0) return;  // nothing to go for yet
        m_nCpuTarget = target;
        // A kimarijiLength of 3 gives a pause of 30 to 57 polls; with few cards it is 1 to 20
        // whatever the length.
        m_nCpuCountdown = cardsOnField < kFewCards ? crt::rand() % 20 + 1 : (crt::rand() % 10 + 10) * k;
        m_nCpuScanPos = kScanRowLength * r + c;
        m_nCpuScanDir = 1;
        m_nCpuState = CPU_CHECK;
        // A memorised card skips the check but not the countdown just set, and it replaces
        // whatever card was guessed.
        if (IsMemorised(readingCard)) {
            m_nCpuTarget = readingCard;
            m_nCpuState = CPU_CLAIM;
        }
        break;
    }
    case CPU_CHECK:
        Check(readingCard);
        break;
    case CPU_SCAN:
        Scan();
        break;
    case CPU_CLAIM:
        m_nCpuClaim = m_nCpuTarget;
        m_nCpuState = CPU_CLAIMED;
        break;
    default:
        break;
    }
}

void CCpuOpponent::Check(int readingCard) {
    if (m_nCpuTarget == readingCard) {
        // Either draw is enough: at accuracy 70 the right card is passed over 9 times in 100.
        if (Chance(m_nAccuracy) || Chance(m_nAccuracy)) {
            m_nCpuState = CPU_CLAIM;
            return;
        }
        m_pView->ShowHand(m_nCpuTarget, TRUE);
        m_nCpuState = CPU_SCAN;
        return;
    }
    m_pView->ShowHand(m_nCpuTarget, TRUE);
    // A card whose lower verse opens like the one read can take the computer in.
    const int shared = SharedKana(LowerKana(readingCard), LowerKana(m_nCpuTarget));
    // More draws make the mistake rarer, since they must all fail: at accuracy 70, two do so in 9
    // percent of cases and four in under 1 percent.
    const int draws = shared == 2 ? 2 : shared == 1 ? 4 : 0;
    m_nCpuState = draws != 0 && AllFail(draws, m_nAccuracy) ? CPU_CLAIM : CPU_SCAN;
}

void CCpuOpponent::Scan() {
    // Told to the view while m_nCpuTarget still names the card being left.
    if (m_nCpuTarget != 0) m_pView->ShowHand(m_nCpuTarget, FALSE);
    if (m_nCpuScanPos % kScanRowLength == 0 && crt::rand() % 5 == 0) m_nCpuScanDir = -m_nCpuScanDir;
    // Once round the path at most: an empty field leaves the hand where it is.
    for (int i = 0; i < kScanPathLength; ++i) {
        // Adding the length keeps the sum from going negative: from 0 with direction -1 it becomes
        // 161, the last place.
        m_nCpuScanPos = (m_nCpuScanPos + m_nCpuScanDir + kScanPathLength) % kScanPathLength;
        const int cell = CpuScanPath[m_nCpuScanPos];
        const int card = m_pField->CardAt(cell % kFieldCols, cell / kFieldCols);
        if (card != 0) {
            m_nCpuTarget = card;
            m_nCpuState = CPU_CHECK;
            return;
        }
    }
}
