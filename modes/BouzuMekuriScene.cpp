/*
 * Runs a match from the opening frame to the end, with RunMode looping over turns until the rules
 * report that the game is over. For each turn, TakeAndTurn takes a card from the chosen stack,
 * shows it, lets ApplyCard carry out the outcome for its kind of poem and tells the rules whether
 * the drawer goes on. The hands, the pile and the number of cards taken live in m_rules, and the
 * drawing code reads them there, so the rules are changed before the matching picture is drawn.
 */
#include "modes/BouzuMekuriScene.h"

#include "game/PoemTable.h"
#include "game/SharedImages.h"
#include "platform/crt/Crt.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"

using namespace bouzu;

namespace {

constexpr int kTextColour = 4;
constexpr int kLeftX = 200, kRightX = 500;
constexpr int kStackTop = 180;
constexpr int kHandX = 20, kHandWidth = 760;
constexpr int kPlayerHandY = 440, kComputerHandY = 20;
// The outcome of a monk or an emperor stays until the clock's second count
// has moved this far on.
constexpr int kOutcomeSeconds = 3;

int StackX(int stack) { return stack == STACK_LEFT ? kLeftX : kRightX; }
// Added to a place within a stack this gives the deck position: place 3 of the right stack is
// position 53.
int StackOffset(int stack) { return stack == STACK_LEFT ? 0 : kStackCards; }
int HandY(int drawer) { return drawer == PLAYER ? kPlayerHandY : kComputerHandY; }

}  // namespace

CBouzuMekuriScene::CBouzuMekuriScene(CGameHost* host)
    : CPlayModeScene(host, SHARED_CARD_FACES, 0, SHARED_CARD_BACK, 100, 140, GAME_BOUZU_MEKURI) {}

// The reader is stopped here, while this class's own members still exist.
CBouzuMekuriScene::~CBouzuMekuriScene() { StopReader(); }

void CBouzuMekuriScene::ResetGame() {
    CCardDeck::ResetGame();
    m_bQuit = 0;
    m_rules.Reset();
}

void CBouzuMekuriScene::RunMode() {
    OpenMode(true);
    DrawFrame({"坊主めくり", 857, "私", "貴方", "枚", "枚", true});
    for (int i = 0; i < 4; ++i) {
        // The backs load by counting up from the first id, so the four ids of each group must stay
        // consecutive.
        m_aWomanBack[i].LoadBitmap(AfxGetResourceHandle(), IDB_BACK_WOMAN_1 + i, DIB_NO_KEY);
        m_aOtherBack[i].LoadBitmap(AfxGetResourceHandle(), IDB_BACK_OTHER_1 + i, DIB_NO_KEY);
    }
    ResetGame();
    ArmQuitButton();
    DrawCounters();
    // No reading is asked for here; the reader only runs as in every mode.
    StartReader();
    ReleaseHitRegion(0);
    FreeSavedUnder();
    ForgetPanel();

    // The deal comes before the stacks are drawn, because the choice of a card's back looks at the
    // deck.
    DealDeck();
    DrawStacks(0);
    SlidePanelIn(nullptr, 0, 0);
    DrawText12(814, 300, "札をめくって下さい", kTextColour);

    bool firstChoice = true;
    while (!m_rules.IsOver()) {
        int stack;
        if (m_rules.Turn() == PLAYER) {
            stack = WaitChoice(GROUP_CARDS, 0);
            // A choice that is neither stack, or a stack already used up, costs nothing: the loop
            // asks again with the turn unchanged.
            if ((stack != STACK_LEFT && stack != STACK_RIGHT) || m_rules.IsUsedUp(stack)) continue;
            if (firstChoice) {
                SlidePanelOut();
                firstChoice = false;
            }
        } else {
            Pause(1000);
            stack = m_rules.ComputerStack(crt::rand() % 2);
        }
        TakeAndTurn(stack);
    }
    // Cards left on the pile count for nobody.
    EndMatch();
}

CDib* CBouzuMekuriScene::GetBackImage(int position) {
    int bitmap = BackBitmapFor(ProgramBackTurns(), m_aDeck, position);
    // This test works only while the ids of the other backs are all higher than those of the
    // women's backs.
    if (bitmap >= IDB_BACK_OTHER_1) return &m_aOtherBack[bitmap - IDB_BACK_OTHER_1];
    return &m_aWomanBack[bitmap - IDB_BACK_WOMAN_1];
}

void CBouzuMekuriScene::DrawStacks(int which) {
    if (which == 0 || which == STACK_LEFT) DrawStack(STACK_LEFT);
    if (which == 0 || which == STACK_RIGHT) DrawStack(STACK_RIGHT);
}

void CBouzuMekuriScene::DrawStack(int stack) {
    const int x = StackX(stack), offset = StackOffset(stack), n = m_rules.Taken(stack);
    RemoveCardRegion(stack);
    if (n == 0) {
        // Each back lies 2 pixels higher than the last and shifts left by 1 every 8 pixels, so j =
        // 48 lands at x - 6, y 182, just below the top card at 180.
        for (int j = 0; j <= 48; j += 2) DrawImage(GetBackImage(j + offset), x - j / 8, 230 - j);
        DrawImageWithRegion(GetBackImage(48 + offset), x - 6, kStackTop, stack);
    } else if (n >= kStackCards) {
        RestoreBackground(x - 10, 220, 110, 150);
    } else {
        // The stack sinks by a pixel for every card taken.
        const int k = (kStackCards - n) / 8;
        // Only the row and the left column that the previous top card may have left bare are
        // restored. With n = 3, k is 47 / 8 = 5: the card moves from x - 6, y 182 to x - 5, y 183,
        // baring column x - 6 and row 182.
        RestoreBackground(x - 1 - k, n + 179, 101, 1);
        RestoreBackground(x - 1 - k, n + 179, 1, 141);
        DrawImageWithRegion(GetBackImage(n + offset), x - k, kStackTop + n, stack);
    }
}

void CBouzuMekuriScene::TakeAndTurn(int stack) {
    const int x0 = StackX(stack);
    const int position = m_rules.Take(stack);
    const int n = m_rules.Taken(stack);
    if (n == kStackCards) {
        RestoreBackground(x0, 230, 100, 140);
        RemoveCardRegion(stack);
    }
    DrawStack(stack);

    // The turned card follows the sinking stack in even steps: y is 198 after the first card and
    // 246 after the last.
    const int x = x0 + 16, y = 2 * (123 - (kStackCards - n) / 2);
    SaveUnder(x, y, m_nCardWidth, m_nCardHeight);
    FlipCard(m_aDeck[position], x, y);
    Pause(1000);
    RestoreUnder();

    // The outcome is applied before EndTurn, while Turn() still names the one who drew the card.
    const bool again = ApplyCard(m_rules.Turn(), position);
    m_rules.EndTurn(again);
    DrawCounters();
}

bool CBouzuMekuriScene::ApplyCard(int drawer, int position) {
    const int poem = m_aDeck[position];
    switch (PoemTable[poem].kind) {
    case POEM_MONK:
        PlaySound(SOUND_MONK, PLAY_ONCE);
        MonkDrawn(drawer, poem);
        break;
    case POEM_WOMAN:
        PlaySound(SOUND_WOMAN, PLAY_ONCE);
        WomanDrawn(drawer, poem);
        break;
    case POEM_EMPEROR:
        PlaySound(SOUND_EMPEROR, PLAY_ONCE);
        EmperorDrawn(drawer, poem);
        break;
    default:
        AddToHand(drawer, poem);
        break;
    }
    return CBouzuRules::TurnsAgain(PoemTable[poem].kind);
}

// The conditional picks the member itself, so the assignment changes just that drawer's count; the
// screen shows it at the next DrawCounters.
void CBouzuMekuriScene::SetCounter(int drawer) {
    (drawer == PLAYER ? m_nPlayerCount : m_nOpponentCount) = m_rules.HandCount(drawer);
}

void CBouzuMekuriScene::AddToHand(int drawer, int poem) {
    m_rules.AddToHand(drawer, poem);
    SetCounter(drawer);
    PlaySound(SOUND_CARD_MOVE, PLAY_ONCE);
    FanHand(drawer);
}

void CBouzuMekuriScene::FanHand(int drawer) {
    if (m_rules.HandCount(drawer) == 0) {
        ClearHandArea(drawer);
        return;
    }
    FanCards(m_rules.Hand(drawer), m_rules.HandCount(drawer), kHandX, HandY(drawer), kHandWidth);
}

// The strip reaches 16 pixels past the fan on either side, from x 4 to 796.
void CBouzuMekuriScene::ClearHandArea(int drawer) { RestoreBackground(4, HandY(drawer), 792, 144); }

void CBouzuMekuriScene::ShowPoetOnPanel(int poem) {
    CDib card;
    DrawReadingCard(poem, &card);
    SlidePanelIn(&card, 4, 7);
}

void CBouzuMekuriScene::DrawOnPile(int poem) {
    // The pile rises a pixel for every two cards, and each card is scattered by 0, 4, 8 or 12
    // pixels both ways. With 8 cards on the pile, y lies between 218 and 230.
    const int y = 222 - m_rules.PileCount() / 2 + 4 * (crt::rand() % 4);
    const int x = 342 + 4 * (crt::rand() % 4);
    DrawCard(poem, x, y, 0, 0);
}

// Whole seconds are compared, so the length varies: an outcome begun at 10.9 s has the end second
// 13 and may end after 2.1 s, while one begun at 10.0 s needs at least 3 s.
void CBouzuMekuriScene::PauseUntilSecond(ULONGLONG endSecond) {
    // On the monotonic tick: a clock set back cannot stretch the pause.
    while (GetTickCount64() / 1000 < endSecond) Pause(500);
}

void CBouzuMekuriScene::WomanDrawn(int drawer, int poem) {
    ShowPoetOnPanel(poem);
    Pause(1500);
    SlidePanelOut();
    AddToHand(drawer, poem);
}

void CBouzuMekuriScene::MonkDrawn(int drawer, int poem) {
    const ULONGLONG endSecond = GetTickCount64() / 1000 + kOutcomeSeconds;
    ShowPoetOnPanel(poem);
    Pause(1000);

    // The monk lies under the hand he takes; he is drawn on top at the end.
    int hand[kCards];
    const int count = m_rules.HandCount(drawer);
    // The cards are copied first, since MonkTakesHand takes them out of the hand and they are
    // still to be drawn on the pile.
    for (int i = 0; i < count; ++i) hand[i] = m_rules.Hand(drawer)[i];
    const int pileBefore = m_rules.PileCount();
    m_rules.MonkTakesHand(drawer, poem);
    SetCounter(drawer);
    ClearHandArea(drawer);
    PlaySound(SOUND_CARD_MOVE, PLAY_ONCE);
    for (int i = 0; i < count; ++i) {
        // PileCount already includes the whole hand by now, so each height is worked out from the
        // old count, with 1 added for the monk.
        const int y = 222 - (pileBefore + 1 + i) / 2 + 4 * (crt::rand() % 4);
        const int x = 342 + 4 * (crt::rand() % 4);
        DrawCard(hand[i], x, y, 0, 0);
    }
    PauseUntilSecond(endSecond);
    SlidePanelOut();
    PlaySound(SOUND_CARD_MOVE, PLAY_ONCE);
    DrawOnPile(poem);
}

void CBouzuMekuriScene::EmperorDrawn(int drawer, int poem) {
    const ULONGLONG endSecond = GetTickCount64() / 1000 + kOutcomeSeconds;
    ShowPoetOnPanel(poem);
    Pause(1000);
    m_rules.EmperorTakesPile(drawer, poem);
    SetCounter(drawer);
    // Clears the whole pile at once: cards start no further right than x 354 and, even with 100 on
    // the pile, no higher than y 172.
    RestoreBackground(330, 160, 140, 260);
    PlaySound(SOUND_CARD_MOVE, PLAY_ONCE);
    FanHand(drawer);
    PauseUntilSecond(endSecond);
    SlidePanelOut();
}

CScene* CreateBouzuMekuriScene(CGameHost* host) { return new CBouzuMekuriScene(host); }
