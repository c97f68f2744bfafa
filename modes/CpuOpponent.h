// The computer opponent of 源平合戦 and 競技かるた: the level's parameters, how it
// groups, memorises and lays out its cards, and the hand it moves over the
// field while a poem is read until it claims a card. Everything runs on the game
// thread and draws from that thread's rand(); the scene owns the field and says
// how the hand is drawn.
#pragma once

#include <array>

#include "modes/KarutaField.h"
#include "platform/base/windef.h"

// The two games differ in the dead-card share, the dead-card wait and in how a
// card of the group found on the other side is treated.
enum CpuRules {
    CPU_GENPEI,
    CPU_KYOUGI,
};

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 5;
inline int ClampLevel(int level) { return level < kMinLevel ? kMinLevel : level > kMaxLevel ? kMaxLevel : level; }

// "初級" … "天皇", by level − 1.
extern const char* const LevelNames[kMaxLevel];

// a × b / 100, truncated; 1 where that is 0.
int Percent(int a, int b);
// One rand() draw: TRUE with p percent.
BOOL Chance(int p);

// 162 cells in 6 rows of 27: each path row walked to its right end and back.
constexpr int kScanRowLength = 27;
constexpr int kScanPathLength = kPathRows * kScanRowLength;
extern const std::array<int, kScanPathLength> CpuScanPath;

// What a level draws its parameters around.
struct CpuLevelBase {
    int speed, accuracy, memory;
    int deadShare[2];  // by CpuRules
};
extern const CpuLevelBase CpuLevelTable[kMaxLevel];

// The hand is drawn by the scene: tinted over the card it is going for.
class ICpuHandView {
public:
    virtual void ShowHand(int poem, BOOL tinted) = 0;

protected:
    ~ICpuHandView() = default;
};

// The hand's states.
enum CpuHandState {
    CPU_GUESS = 0,
    CPU_CHECK = 1,
    CPU_SCAN = 2,
    CPU_CLAIM = 3,
    CPU_CLAIMED = 4,
};

class CCpuOpponent {
public:
    // Rows of the grouping: 50 × side + key.
    static constexpr int kBucketRows = 100;
    static constexpr int kBucketSize = 20;
    static constexpr int kKeysPerSide = 50;

    CCpuOpponent(CpuRules rules, CKarutaField* field, ICpuHandView* view);

    // The level's parameters freshly drawn around its base; a level outside 1..5
    // keeps speed 100, accuracy 90, memory 100 and a dead-card share of every card
    // on the field. Clears the hand.
    void SetCpuLevel(int level, int cardsOnField);
    // Before every reading: the level drawn afresh, then a computer with fewer
    // cards left than the player (D < 0) is made faster or slower by how far the
    // game is from its middle.
    void AdjustCpuLevel(int readCount, int cpuCount, int playerCount);

    // Once a game, before the player's cards are placed: groups both deals by
    // one of the four keys, memorises, and lays the computer's cards out in its
    // grid.
    void LayOutCpuCards(const int playerDeal[kSideCards], const int cpuDeal[kSideCards]);
    void MemoriseCards();
    BOOL IsMemorised(int poem) const;

    // The hand's first target for a poem read: a card of its group, or else a
    // random card of the computer's side. Gives the kimari-ji length and the
    // target's column and path row; 0 when there is no card to go for.
    int GuessCardPosition(int poem, int* kimarijiLength, int* col, int* pathRow);
    // A card of the key's group on a side, with its column and path row; 0 when
    // the group has none there.
    int FindCardInGroup(int key, int side, int* col, int* pathRow) const;

    // One poll of the hand (every 50 ms of a wait); readingCard is the poem read
    // (0 when none). A claim returns −poem, otherwise 0.
    int Poll(int mask, int readingCard, int cardsOnField);

    CpuRules m_rules;
    CKarutaField* m_pField;
    ICpuHandView* m_pView;

    int m_aGroupBucket[kBucketRows][kBucketSize];
    int m_aGroupCount[kBucketRows];
    int m_nKeyColumn = 0;
    int m_nLevel = kMinLevel;
    int m_nSpeed = 100;
    int m_nAccuracy = 90;
    int m_nMemory = 100;
    int m_nDeadWait = 0;
    int m_aMemorised[100];
    int m_nCpuState = CPU_GUESS;
    int m_nCpuTarget = 0;
    int m_nCpuClaim = 0;
    int m_nCpuTick = 0;
    int m_nCpuCountdown = 0;
    int m_nCpuScanPos = 0;
    int m_nCpuScanDir = 1;

private:
    void ClearHand();
    void Step(int readingCard, int cardsOnField);
    void Check(int readingCard);
    void Scan();
};
