/*
 * Runs one game from set-up to the hundredth take. RunMode asks for the level, shuffles and deals,
 * lets the memorisation time pass and then calls PlayReading until m_nReadCount reaches kCards.
 * Both sides' touches arrive there as one signed number, and the fault or take that follows moves
 * cards between the two counts and m_nPenaltyCount. m_aDeck doubles as the table, a taken card's
 * entry becoming 0, while m_aOrder keeps the reading order.
 */
#include "modes/TirasiToriScene.h"

#include "game/SharedImages.h"
#include "modes/FieldSetup.h"
#include "res/AssetIds.h"

using namespace tirasi;

namespace {

constexpr PlayFrameTexts kFrame{"ちらし取り", 857, "私", "貴方", "枚", "枚", true};
// The reading card's picture lies on the info panel at this offset.
constexpr int kPanelX = 4, kPanelY = 7;
constexpr int kCardW = 50, kCardH = 70;
constexpr int kReadingPauseMs = 2000;
constexpr int kReadingWaitStepMs = 100;

}  // namespace

CTirasiToriScene::CTirasiToriScene(CGameHost* host)
    : CPlayModeScene(host, 0, SHARED_FIELD_CARDS, SHARED_FIELD_BACK, kCardW, kCardH, GAME_TIRASI_TORI),
      m_cpu(m_aDeck, this) {}

// The body runs before the members are destroyed, so the reader is stopped while m_cpu and the
// panel picture still exist.
CTirasiToriScene::~CTirasiToriScene() { StopReader(); }

// The lowest level just holds the place until RunMode passes on the chosen one.
void CTirasiToriScene::ResetGame() {
    CCardDeck::ResetGame();
    m_nReadCount = 0;
    m_nPenaltyCount = 0;
    m_nReadingCard = 0;
    m_bQuit = 0;
    m_bRunning = 0;
    m_cpu.SetLevel(kMinLevel);
}

void CTirasiToriScene::RunMode() {
    OpenMode(false);
    DrawFrame(kFrame);
    ResetGame();
    NavigatorResetAll();
    ArmQuitButton();

    // The quit button has no region here: its press ends the wait.
    const int level = ChooseLevel(*this, LevelChoiceStyle{kLevelQuestion, false});
    // Comes before the level is used: a wait ended by the quit button has chosen nothing.
    CheckQuit();
    m_cpu.SetLevel(level);

    DrawCounters();
    ReleaseHitRegion(0);
    FreeSavedUnder();
    ForgetPanel();

    ShuffleDeck();
    m_cpu.MemoriseCards();
    DealCards();
    // The reading order is independent of the deal.
    CopyDeck(m_aOrder, 0, kCards);
    // The copy was made while the deck is whole. RemoveCard later writes zeros into m_aDeck, and
    // m_aOrder must still name a poem for each reading.
    ShuffleRange(m_aOrder, 0, kCards);

    // The deal has already given the cards their regions; they stay dead until PlayReading enables
    // them.
    EnableHitRegions(GROUP_CARDS, 0);
    if (!MemorisationTime(*this, kMemorisationSeconds)) CheckQuit();

    FreeSavedUnder();
    m_dibPanel.LoadBitmap(nullptr, IDB_READING_BACK, DIB_NO_KEY);
    BeginMatch(2000, 1000);

    while (m_nReadCount < kCards) PlayReading();
    EndMatch();
}

// A step covers up to two cells. It takes time if at least one card was laid; a step over two
// empty cells goes by at once but still answers the quit button.
void CTirasiToriScene::DealCards() {
    for (int pass = 0; pass < kDealPasses; ++pass)
        for (int step = 0; step < kDealSteps; ++step) {
            const DealStep d = DealCells(pass, step);
            bool laid = false;
            for (int i = 0; i < 2; ++i) {
                const int slot = tirasi::SlotAt(d.col[i], d.row[i]);
                if (slot == kEmptyCell) continue;
                DrawFieldCardWithRegion(m_aDeck[slot], CellX(d.col[i]), CellY(d.row[i]),
                                        IsTurnedCell(d.col[i], d.row[i]));
                laid = true;
            }
            if (laid)
                Pause(kDealStepMs);
            else
                CheckQuit();
        }
}

// With m_nReadingCard at 0 the computer has no card to look for until PlayReading sets it.
void CTirasiToriScene::PrepareCpu() {
    m_cpu.PrepareCpu(m_nPlayerCount, m_nOpponentCount, m_nReadCount);
    m_nReadingCard = 0;
    m_bCpuSuspended = 0;
}

void CTirasiToriScene::PlayReading() {
    Pause(kReadingPauseMs);
    PrepareCpu();
    FreeSavedUnder();
    if (!m_pHost->Options().Get(OPTION_GRAPHIC))
        SlidePanelOut();
    else if (!IsPanelShown())
        SlidePanelIn(&m_dibPanel, kPanelX, kPanelY);

    const int p = m_aOrder[m_nReadCount];
    RequestReading(p, p);
    WaitForReading([this] { return m_bQuit != 0; }, kReadingWaitStepMs);
    CheckQuit();
    // Set after the wait and the quit check, together with the regions below, so both sides start
    // from the same moment.
    m_nReadingCard = p;
    NoteReadingStart();
    EnableHitRegions(GROUP_CARDS, 1);

    // No time limit: the reading goes on until somebody takes the card.
    for (;;) {
        // The sign tells who touched: 37 is the player on card 37, -37 the computer on the same
        // card. Numbers outside 1 to kCards are ignored and the wait begins again.
        const int v = WaitChoice(GROUP_CARDS, 0);
        // Taken before the sound and the drawing, so that these don't count in the take time.
        const DWORD touch = GetTickCount();
        const int card = v < 0 ? -v : v;
        if (card < 1 || card > kCards) continue;
        const bool byPlayer = v > 0;
        PlaySound(SOUND_CARD_TOUCH, PLAY_ONCE);
        ShowHand(card, TRUE);

        // A fault leaves m_nReadingCard and the regions as they are, and the same reading goes on.
        if (card != p) {
            int& faulter = byPlayer ? m_nPlayerCount : m_nOpponentCount;
            PayFault(faulter, m_nPenaltyCount);
            ShowTakePopup(card, byPlayer, true, TakeTime(touch));
            DrawCounters();
            ShowHand(card, FALSE);
            if (m_cpu.m_nCpuHandCard > 0) ShowHand(m_cpu.m_nCpuHandCard, FALSE);
            DrawPenaltyPile();
            if (!byPlayer) m_cpu.AfterOwnFault();
            continue;
        }

        const DWORD t = TakeTime(touch);
        // Cleared before the pop-up, so the computer doesn't go on looking for a card already won.
        m_nReadingCard = 0;
        int& taker = byPlayer ? m_nPlayerCount : m_nOpponentCount;
        // The taker gets the card and the pile: with 0 cards and a pile of 2 he ends at 3, and the
        // pile at 0.
        WinTake(taker, m_nPenaltyCount);
        AbortReading(FALSE);
        ShowTakePopup(p, byPlayer, false, t);
        RecordTake(RECORD_TIRASI_TORI, byPlayer, t);
        if (m_cpu.m_nCpuHandCard > 0) ShowHand(m_cpu.m_nCpuHandCard, FALSE);
        RemoveCard(p);
        DrawPenaltyPile();
        DrawCounters();
        EnableHitRegions(GROUP_CARDS, 0);
        AbortReading(FALSE);
        SlidePanelOut();
        NavigatorMarkTaken(p);
        // Counted before the hook, which therefore sees 1 after the first reading.
        ++m_nReadCount;
        OnReadingDone(p);
        return;
    }
}

int CTirasiToriScene::ModePollInput(int mask, int) {
    if (m_bCpuSuspended) return 0;
    return m_cpu.Poll(mask == GROUP_CARDS, m_nReadingCard);
}

// The check on the cards left holds back tinting alone. Removing a tint passes, so one drawn
// earlier doesn't stay on the screen.
void CTirasiToriScene::ShowHand(int poem, BOOL tinted) {
    if (tinted && !TintShown(m_nPlayerCount, m_nOpponentCount)) return;
    int col = 0, row = 0;
    if (tirasi::FindSlot(m_aDeck, poem, &col, &row) == kNotOnTable) return;
    DrawFieldCardTinted(tinted, poem, CellX(col), CellY(row), IsTurnedCell(col, row));
}

CString CTirasiToriScene::LowerKana(int poem) {
    CString text;
    // Poem 1 is string 1000, poem 100 string 1099.
    text.LoadString(999 + poem);
    return text;
}

void CTirasiToriScene::RemoveCard(int poem) {
    int col = 0, row = 0;
    const int slot = tirasi::FindSlot(m_aDeck, poem, &col, &row);
    if (slot == kNotOnTable) return;
    RemoveCardRegion(poem);
    // From here FindSlot misses the poem, so a later ShowHand for it draws nothing.
    m_aDeck[slot] = 0;
    RestoreBackground(CellX(col), CellY(row), kCardW, kCardH);
}

// Clears the whole block first, so a shrunken or emptied pile leaves no old backs behind.
void CTirasiToriScene::DrawPenaltyPile() {
    RestoreBackgroundRect(&kPileRect);
    const int n = m_nPenaltyCount;
    const PileLayout layout = PenaltyPileLayout(n);
    for (int i = 0; i < n; ++i) DrawCardBack(layout.left + i * layout.step, kPileTop);
}

CScene* CreateTirasiToriScene(CGameHost* host) { return new CTirasiToriScene(host); }
