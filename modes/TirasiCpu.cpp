/*
 * Plays the computer's side by moving a hand from card to card, with a countdown of polls between
 * looks. PrepareCpu resets the state for a reading; then each Poll counts down, and at zero Look
 * judges the card reached last time and moves on to another. A claim is therefore made one look
 * after the hand arrives, and a later visible Poll reports it. Memorised poems skip the search.
 * The level must be set before MemoriseCards, and both before the first reading.
 */
#include "modes/TirasiCpu.h"

#include <algorithm>

#include "platform/crt/Crt.h"

using namespace tirasi;

namespace {

// The hand's pace: polls a look costs for each kana read, on a turned card (it
// faces the computer) and an upright one, and the pause when it passes over
// the card being read.
constexpr int kKanaCostTurned = 4, kKanaCostUpright = 6;
// Caps the kana counted, so a long shared beginning costs no more than two shared kana.
constexpr int kMaxKanaCost = 3;
constexpr int kOverlookTurned = 800, kOverlookUpright = 1200;
// Below this many readings done the hand always turns at the table's edges.
constexpr int kWideTurnReadings = 20;

}  // namespace

void CTirasiCpu::SetLevel(int level) { m_nLevel = ClampLevel(level); }

void CTirasiCpu::MemoriseCards() {
    // Copies the poems, not the positions, so cards that are moved or taken later don't change
    // what is remembered.
    for (int i = 0; i < kMemorisedPerLevel * m_nLevel; ++i) m_aMemorised[i] = m_pDeck[crt::rand() % kCards];
}

BOOL CTirasiCpu::IsMemorised(int poem) const {
    // Unused entries of the array and taken cards are both 0, so 0 must not count as a memorised
    // poem.
    if (poem <= 0) return FALSE;
    const int* end = m_aMemorised + kMemorisedPerLevel * m_nLevel;
    return std::find(m_aMemorised, end, poem) != end;
}

// Gives 30 to 39 polls at level 1 and 10 to 19 at level 5.
int CTirasiCpu::LookCountdown() const { return crt::rand() % 10 + 35 - 5 * m_nLevel; }

void CTirasiCpu::PrepareCpu(int playerCount, int computerCount, int readCount) {
    m_nReadCount = readCount;
    m_nScanCol = m_nScanRow = m_nScanColStep = m_nScanRowStep = -1;
    m_nCpuClaim = m_nCpuTargetSlot = m_nCpuHandCard = -1;
    m_nCpuSteps = m_nKanaMatch = m_bOverlook = 0;
    m_nCpuCountdown = kCards - playerCount - computerCount < kFewCardsLeft ? crt::rand() % 20 + 1 : LookCountdown();
    m_bWideTurn = readCount < kWideTurnReadings;
    // Bolder while the player leads.
    m_nAggression = std::clamp((playerCount - computerCount) * 10, 10, 50);
    // Stays positive, as Look divides by it: level 1 with the lowest aggression gives 10 - 100 +
    // 120 = 30.
    m_nSpeedFactor = m_nAggression - 100 / m_nLevel + 120;
    if (m_nSpeedFactor > 100) m_nAggression = 100;
}

void CTirasiCpu::AfterOwnFault() { m_nCpuCountdown = LookCountdown(); }

void CTirasiCpu::MoveHandTo(int poem) {
    // The card the hand leaves is drawn plain again before the hand moves on.
    if (m_nCpuHandCard != -1 && m_nCpuHandCard != poem) m_pView->ShowHand(m_nCpuHandCard, FALSE);
    m_nCpuHandCard = poem;
}

int CTirasiCpu::Poll(BOOL visible, int readingCard) {
    if (readingCard == 0) return 0;
    // A claim made in an unseen wait is kept and reported at the first visible poll; PrepareCpu
    // clears it.
    if (m_nCpuClaim != -1 && visible) return -m_nCpuClaim;

    if (IsMemorised(readingCard)) {
        if (m_nCpuCountdown <= 0) {
            if (visible) MoveHandTo(readingCard);
            m_nCpuCountdown = crt::rand() % 10 + 10;
        } else if (m_nCpuCountdown == 5 && visible) {
            MoveHandTo(readingCard);
        }
    }
    if (--m_nCpuCountdown > 0) return 0;
    m_nCpuCountdown = 0;
    return Look(visible, readingCard);
}

bool CTirasiCpu::MoveHand() {
    // Walks along a row, steps to another row at the edge, and skips empty cells and taken cards.
    // The counter bounds the walk when no card is left to find.
    for (m_nLastMoves = 0; m_nLastMoves < kMaxMoves;) {
        ++m_nLastMoves;
        m_nScanCol += m_nScanColStep;
        if (m_nScanCol < 0 || m_nScanCol >= kCols) {
            m_nScanCol = m_nScanCol < 0 ? 0 : kCols - 1;
            m_nScanRow += m_nScanRowStep;
            if (m_nScanRow < 0 || m_nScanRow >= kRows) {
                if (crt::rand() % 5 != 0) {
                    if (m_bWideTurn || crt::rand() % 2 != 0) m_nScanRowStep = -m_nScanRowStep;
                    m_nScanRow = crt::rand() % kRows;
                } else {
                    m_nScanRowStep = -m_nScanRowStep;
                    // Bounces back into the table: from row -1 the step becomes 1 and the row 1.
                    m_nScanRow += 2 * m_nScanRowStep;
                }
            }
            m_nScanColStep = crt::rand() % 5 != 0 ? -1 : 1;
        }
        m_nCpuTargetSlot = SlotAt(m_nScanCol, m_nScanRow);
        if (m_nCpuTargetSlot != kEmptyCell && m_pDeck[m_nCpuTargetSlot] != 0) return true;
    }
    m_nCpuTargetSlot = -1;
    return false;
}

int CTirasiCpu::Look(BOOL visible, int readingCard) {
    if (IsMemorised(readingCard)) {
        // A memorised card becomes the target at once, so the test below can claim it without any
        // scan.
        m_nCpuTargetSlot = FindSlot(m_pDeck, readingCard, nullptr, nullptr);
        m_bOverlook = 0;
    }
    if (m_nCpuTargetSlot != -1) {
        const int card = m_pDeck[m_nCpuTargetSlot];
        if (card == readingCard && !m_bOverlook) {
            m_nCpuClaim = card;
            return 0;
        }
        // A gamble on a card sharing at least two leading kana with the verse: aggression 10 gives
        // 3 chances in 100, aggression 50 gives 16.
        if (card != 0 && m_nKanaMatch > 1 && crt::rand() % 100 < m_nAggression / 3 && visible) {
            m_nCpuTargetSlot = -1;
            m_nCpuCountdown = 0;
            return -card;
        }
    }

    if (m_nScanCol == -1) {
        m_nScanCol = crt::rand() % kCols;
        m_nScanRow = crt::rand() % (kRows / 2);
        m_nScanColStep = crt::rand() % 2 != 0 ? 1 : -1;
        m_nScanRowStep = crt::rand() % 3 != 0 ? 1 : -1;
    }
    if (visible && m_nCpuHandCard != -1) {
        m_pView->ShowHand(m_nCpuHandCard, FALSE);
        m_nCpuHandCard = -1;
    }
    // The countdown is still 0 here, so the next poll looks again.
    if (!MoveHand()) return 0;

    const int card = m_pDeck[m_nCpuTargetSlot];
    const bool turned = IsTurnedCell(m_nScanCol, m_nScanRow);
    if (visible) {
        m_nCpuHandCard = card;
        m_pView->ShowHand(card, TRUE);
    }

    m_nKanaMatch = SharedLeadingKana(m_pView->LowerKana(readingCard), m_pView->LowerKana(card));
    const int cost = std::min(m_nKanaMatch + 1, kMaxKanaCost) * (turned ? kKanaCostTurned : kKanaCostUpright);

    if (++m_nCpuSteps > (kCards - m_nReadCount) / 2) m_bWideTurn = 1;
    // At speed 30 a card with no shared kana takes 4 * 100 / 30 = 13 polls when turned and 20 when
    // upright.
    m_nCpuCountdown = cost * 100 / m_nSpeedFactor;
    m_bOverlook = 0;
    // Level 1 overlooks the right card each time the scan reaches it, level 5 about once in five;
    // the flag stops the claim at the next look.
    if (card == readingCard && crt::rand() % m_nLevel == 0) {
        m_bOverlook = 1;
        m_nCpuCountdown = (turned ? kOverlookTurned : kOverlookUpright) / m_nSpeedFactor;
    }
    return 0;
}
