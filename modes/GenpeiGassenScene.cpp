#include "modes/GenpeiGassenScene.h"

#include <algorithm>

#include "game/GameIds.h"
#include "modes/FieldSetup.h"
#include "platform/crt/Crt.h"
#include "res/AssetIds.h"

namespace {

constexpr int kTextColour = 4;
constexpr int kGridColour = 7;
constexpr int kMiddleLineColour = 2;
constexpr int kOutline = 1;
constexpr int kMemorisationSeconds = 300;
constexpr int kInPlayLimitSeconds = 60;
constexpr int kReadyTimeoutMs = 10000;
constexpr int kFewCards = 10;  // fewer on the field: the touched card is not tinted
constexpr int kPanelX = 4, kPanelY = 7;
constexpr RECT kReadingCard{814, 208, 964, 420};
constexpr int kPromptMarkerX = 873, kPromptMarkerY = 343;

const PlayFrameTexts kFrame{"源平合戦", 857, "私", "貴方", "枚", "枚", true};

ULONGLONG NowSeconds() { return GetTickCount64() / 1000; }

}  // namespace

CGenpeiGassenScene::CGenpeiGassenScene(CGameHost* host)
    : CPlayModeScene(host, 0, SHARED_FIELD_CARDS, SHARED_FIELD_BACK, kFieldCardW, kFieldCardH, GAME_GENPEI_GASSEN),
      m_cpu(CPU_GENPEI, &m_field, this) {
    m_dibDrag.CreateBlank(24, kFieldCardW, kFieldCardH, DIB_NO_KEY);
}

CGenpeiGassenScene::~CGenpeiGassenScene() {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_dibDrag.Release();
}

void CGenpeiGassenScene::OnStop() {
    CPlayModeScene::OnStop();
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_dibDrag.Release();
}

void CGenpeiGassenScene::ResetGame() {
    CPlayModeScene::ResetGame();
    m_nReadCount = 0;
    m_bQuit = 0;
    m_nReadingCard = 0;
    m_bRunning = 0;
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_field.Clear();
}

BOOL CGenpeiGassenScene::IsCardLifted() const {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    return m_nDragCol >= 0;
}

// ---------------------------------------------------------------------------
// The match

void CGenpeiGassenScene::RunMode() {
    OpenMode(false);
    DrawFrame(kFrame);
    ResetGame();
    NavigatorResetAll();
    ArmQuitButton();

    const int level = ChooseLevel(*this, LevelChoiceStyle{kLevelQuestion, true});
    if (level == 0) {
        // A release over the quit button's region ends the mode like its press.
        m_bQuit = 1;
        CheckQuit();
    }
    m_cpu.SetCpuLevel(level, m_nPlayerCount + m_nOpponentCount);
    m_bCpuSuspended = 0;

    m_nPlayerCount = m_nOpponentCount = kSideCards;
    DrawCounters();
    ReleaseHitRegion(0);
    FreeSavedUnder();
    ForgetPanel();

    DealCards();

    DrawShape(1, 300, 798, 301, kMiddleLineColour, kOutline);
    {
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        m_cpu.LayOutCpuCards(m_deal.m_aPlayerDeal, m_deal.m_aCpuDeal);
    }
    PlaceCards();
    ArrangeCards();

    EnableHitRegions(GROUP_CARDS, 0);
    if (!MemorisationTime(*this, kMemorisationSeconds)) CheckQuit();

    m_dibPanel.LoadBitmap(nullptr, IDB_READING_BACK, DIB_NO_KEY);
    m_dibSavedCard.CreateBlank(24, kReadingCard.right - kReadingCard.left, kReadingCard.bottom - kReadingCard.top,
                               DIB_NO_KEY);
    BeginMatch(2000, 1000);

    while (m_nReadCount < 100)
        if (!PlayReading()) break;
    EndMatch();
}

void CGenpeiGassenScene::DealCards() {
    ResetAndShuffle();
    m_deal.FromDeck(m_aDeck);
    // The reading order is independent of the deal.
    ShuffleRange(m_deal.m_aOrder, 0, 100);
}

BOOL CGenpeiGassenScene::PlayReading() {
    m_cpu.AdjustCpuLevel(m_nReadCount, m_nOpponentCount, m_nPlayerCount);
    m_bCpuSuspended = 0;
    FreeSavedUnder();
    RedrawField();
    if (IsMatchOver(m_nReadCount, m_nPlayerCount, m_nOpponentCount)) return FALSE;

    if (!m_pHost->Options().Get(OPTION_GRAPHIC))
        SlidePanelOut();
    else if (!IsPanelShown())
        SlidePanelIn(&m_dibPanel, kPanelX, kPanelY);

    const int p = m_deal.m_aOrder[m_nReadCount];
    RequestReading(p, p);
    WaitForReading([this] { return m_bQuit != 0; }, 100);
    CheckQuit();
    m_nReadingCard = p;
    NoteReadingStart();
    const BOOL revealOn = g_bReadGraphic.load();
    ULONGLONG left = m_deal.IsInPlay(p) ? kInPlayLimitSeconds : m_cpu.m_nDeadWait;
    EnableHitRegions(GROUP_CARDS, 1);

    auto inRange = [](int n) { return n >= 1 && n <= kMaxSideCards; };
    while (inRange(m_nPlayerCount) && inRange(m_nOpponentCount)) {
        const ULONGLONG deadline = NowSeconds() + left;
        const int v = left > 0 ? WaitChoice(GROUP_CARDS, static_cast<unsigned>(left * 1000)) : 0;
        const DWORD touch = GetTickCount();
        const ULONGLONG now = NowSeconds();
        left = deadline > now ? deadline - now : 0;

        if (v == 0) {  // time-out
            AbortReading(FALSE);
            SlidePanelOut();
            break;
        }
        const bool byPlayer = v > 0;
        const int card = byPlayer ? v : -v;
        PlaySound(SOUND_CARD_TOUCH, PLAY_ONCE);
        if (m_nPlayerCount + m_nOpponentCount >= kFewCards) DrawTouched(card, TRUE);

        if (card != p) {
            // A fault: the faulter receives a card, and the reading goes on.
            CaptureToDib(&m_dibSavedCard, kReadingCard.left, kReadingCard.top, 0, 0);
            CPoemReader::Pause();
            ShowTakePopup(card, byPlayer, true, TakeTime(touch));
            DrawTouched(card, FALSE);
            DrawTouched(m_cpu.m_nCpuTarget, FALSE);
            SlidePanelOut();
            RedrawField();
            SendCard(byPlayer ? FALSE : TRUE);
            DrawCounters();
            if (revealOn) SlidePanelIn(&m_dibSavedCard, kPanelX, kPanelY);
            Resume();
            if (m_nPlayerCount == 0) break;
            continue;
        }

        // A take.
        const DWORD t = TakeTime(touch);
        m_nReadingCard = 0;
        AbortReading(FALSE);
        ShowTakePopup(card, byPlayer, false, t);
        RecordTake(RECORD_GENPEI_GASSEN, byPlayer, t);
        DrawTouched(m_cpu.m_nCpuTarget, FALSE);
        int side = SIDE_PLAYER;
        m_field.FindCard(card, &side, nullptr, nullptr);
        RemoveCard(card);
        (side == SIDE_PLAYER ? m_nPlayerCount : m_nOpponentCount) -= 1;
        SlidePanelOut();
        const bool fromOwnSide = (side == SIDE_PLAYER) == byPlayer;
        if (fromOwnSide) {
            DrawCounters();
            SlidePanelIn(nullptr, 0, 0);
            WaitReady();
        } else {
            RedrawField();
            // The taker sends one of his own cards across.
            SendCard(byPlayer ? TRUE : FALSE);
            DrawCounters();
            if (byPlayer) {
                SlidePanelIn(nullptr, 0, 0);
                WaitReady();
            }
        }
        SlidePanelOut();
        break;
    }

    EnableHitRegions(GROUP_CARDS, 0);
    AbortReading(FALSE);
    m_nReadingCard = 0;
    Pause(1000);
    NavigatorMarkTaken(p);
    ++m_nReadCount;
    return TRUE;
}

// ---------------------------------------------------------------------------
// The field

void CGenpeiGassenScene::DrawCell(int side, int col, int row) {
    const int poem = m_field.Cell(side, col, row);
    if (poem == 0) return;
    const RECT& r = m_field.CellRect(side, col, row);
    DrawFieldCardWithRegion(poem, r.left, r.top, side == SIDE_CPU);
}

void CGenpeiGassenScene::PlaceCards() {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_field.PlacePlayerDeal(m_deal.m_aPlayerDeal);
    for (int side : {SIDE_CPU, SIDE_PLAYER})
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c) DrawCell(side, c, r);
}

void CGenpeiGassenScene::RedrawField() {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    ReleaseHitRegion(0);
    for (int side : {SIDE_CPU, SIDE_PLAYER})
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c) DrawCell(side, c, r);
}

void CGenpeiGassenScene::RemoveCard(int poem) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    int side, c, r;
    if (!m_field.FindCard(poem, &side, &c, &r)) return;
    RemoveCardRegion(poem);
    m_field.SetCell(side, c, r, 0);
    const RECT& rc = m_field.CellRect(side, c, r);
    RestoreBackground(rc.left, rc.top, kFieldCardW, kFieldCardH);
}

void CGenpeiGassenScene::ShowHand(int poem, BOOL tinted) {
    if (tinted && m_nPlayerCount + m_nOpponentCount < kFewCards) return;
    DrawTouched(poem, tinted);
}

void CGenpeiGassenScene::DrawTouched(int poem, BOOL tinted) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    int side, c, r;
    if (!m_field.FindCard(poem, &side, &c, &r)) return;
    const RECT& rc = m_field.CellRect(side, c, r);
    DrawFieldCardTinted(tinted, poem, rc.left, rc.top, side == SIDE_CPU);
}

void CGenpeiGassenScene::DrawGrid(BOOL on) {
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c) {
            const int x1 = 15 + 54 * c, y1 = 331 + 82 * r, x2 = 66 + 54 * c, y2 = 402 + 82 * r;
            if (on) {
                DrawShape(x1, y1, x2, y2, kGridColour, kOutline);
                continue;
            }
            RestoreBackground(1, y1, 796, 1);
            RestoreBackground(1, y2, 796, 1);
            RestoreBackground(x1, 302, 1, 297);
            RestoreBackground(x2, 302, 1, 297);
        }
}

// ---------------------------------------------------------------------------
// Prompts

void CGenpeiGassenScene::BeginArranging() {
    DrawGrid(TRUE);
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_bArranging = 1;
}

void CGenpeiGassenScene::EndArranging() {
    {
        // No drag handler is half-way now, and none starts after this.
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        PutBackLifted();
        m_bArranging = 0;
    }
    HideMarker(MARKER_ANY);
    DrawGrid(FALSE);
}

void CGenpeiGassenScene::ArrangeCards() {
    SlidePanelIn(nullptr, 0, 0);
    DrawText12(825, 243, "札を並べて下さい", kTextColour);
    DrawText12(833, 283, "並べ終わったら", kTextColour);
    DrawText12(833, 303, "押してください", kTextColour);
    ShowMarker(kPromptMarkerX, kPromptMarkerY, MARKER_RED_A);
    BeginArranging();
    EnableHitRegions(GROUP_CARDS, 0);
    try {
        WaitChoice(WAIT_MARKER_REGIONS, 0);
    } catch (...) {
        EndArranging();
        throw;
    }
    EndArranging();
    EnableHitRegions(GROUP_CARDS, 1);
    SlidePanelOut();
}

void CGenpeiGassenScene::WaitReady() {
    DrawText12(833, 243, "次に進む準備が", kTextColour);
    DrawText12(857, 273, "出来たら、", kTextColour);
    DrawText12(833, 303, "押してください", kTextColour);
    ShowMarker(kPromptMarkerX, kPromptMarkerY, MARKER_RED_A);
    BeginArranging();
    try {
        WaitChoice(WAIT_MARKER_REGIONS, kReadyTimeoutMs);
    } catch (...) {
        EndArranging();
        throw;
    }
    EndArranging();
}

int CGenpeiGassenScene::ChooseCardToSend() {
    SlidePanelIn(nullptr, 0, 0);
    DrawText12(833, 243, "敵陣に送る札を", kTextColour);
    DrawText12(825, 283, "１枚選んで下さい", kTextColour);
    // The computer keeps still while the player chooses.
    const int reading = m_nReadingCard;
    m_nReadingCard = 0;
    int poem = 0;
    for (;;) {
        poem = WaitChoice(GROUP_CARDS, 0);
        int side;
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        if (poem > 0 && m_field.FindCard(poem, &side, nullptr, nullptr) && side == SIDE_PLAYER) break;
    }
    m_nReadingCard = reading;
    SlidePanelOut();
    return poem;
}

void CGenpeiGassenScene::SendCard(BOOL toComputer) {
    int poem;
    if (toComputer) {
        if (m_field.CountSide(SIDE_PLAYER) == 0) return;
        poem = ChooseCardToSend();
    } else {
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        poem = m_field.RandomCardOfSide(SIDE_CPU, nullptr, nullptr);
    }
    if (poem == 0) return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        RemoveCard(poem);
        const int to = toComputer ? SIDE_CPU : SIDE_PLAYER;
        (toComputer ? m_nPlayerCount : m_nOpponentCount) -= 1;
        (toComputer ? m_nOpponentCount : m_nPlayerCount) += 1;
        int c, r;
        // A full grid takes no more: the card is placed nowhere and the count
        // above a grid's size ends the match.
        if (m_field.FirstEmptyCell(to, &c, &r)) {
            m_field.SetCell(to, c, r, poem);
            DrawCell(to, c, r);
        }
    }
    if (!toComputer) ArrangeCards();
}

// ---------------------------------------------------------------------------
// Dragging the player's own cards (UI thread)

void CGenpeiGassenScene::PutBackLifted() {
    if (m_nDragCol < 0) return;
    DrawDib(&m_dibDrag, m_ptDragPos.x, m_ptDragPos.y, kFieldCardW, kFieldCardH, 0, 0);
    DrawCell(SIDE_PLAYER, m_nDragCol, m_nDragRow);
    m_nDragCol = m_nDragRow = -1;
}

void CGenpeiGassenScene::OnModeMouseDown(UINT, int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (!m_bArranging) return;
    PutBackLifted();
    int c, r;
    if (!m_field.PlayerCellAt(x, y, &c, &r)) return;
    const int poem = m_field.Cell(SIDE_PLAYER, c, r);
    if (poem == 0) return;
    const RECT& rc = m_field.CellRect(SIDE_PLAYER, c, r);
    m_nDragCol = c;
    m_nDragRow = r;
    m_ptDragOffset = POINT{x - rc.left, y - rc.top};
    m_ptDragPos = POINT{rc.left, rc.top};
    RestoreBackground(rc.left, rc.top, kFieldCardW, kFieldCardH);
    CaptureToDib(&m_dibDrag, rc.left, rc.top, kFieldCardW, kFieldCardH);
    RemoveCardRegion(poem);
    DrawFieldCard(poem, rc.left, rc.top, FALSE);
}

void CGenpeiGassenScene::OnMouseMove(UINT, int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (m_nDragCol < 0) return;
    const POINT pos = ClampDragPos(x - m_ptDragOffset.x, y - m_ptDragOffset.y);
    if (pos.x == m_ptDragPos.x && pos.y == m_ptDragPos.y) return;
    DrawDib(&m_dibDrag, m_ptDragPos.x, m_ptDragPos.y, kFieldCardW, kFieldCardH, 0, 0);
    CaptureToDib(&m_dibDrag, pos.x, pos.y, kFieldCardW, kFieldCardH);
    DrawFieldCard(m_field.Cell(SIDE_PLAYER, m_nDragCol, m_nDragRow), pos.x, pos.y, FALSE);
    m_ptDragPos = pos;
}

void CGenpeiGassenScene::OnMouseUp(UINT, int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (m_nDragCol < 0) return;
    const POINT pos = ClampDragPos(x - m_ptDragOffset.x, y - m_ptDragOffset.y);
    int c, r;
    // Dropped outside every cell the card stays lifted.
    if (!m_field.PlayerCellAt(pos.x + kFieldCardW / 2, pos.y + kFieldCardH / 2, &c, &r)) return;
    if (m_field.Cell(SIDE_PLAYER, c, r) == 0) {
        const int poem = m_field.Cell(SIDE_PLAYER, m_nDragCol, m_nDragRow);
        DrawDib(&m_dibDrag, m_ptDragPos.x, m_ptDragPos.y, kFieldCardW, kFieldCardH, 0, 0);
        m_field.SetCell(SIDE_PLAYER, m_nDragCol, m_nDragRow, 0);
        m_field.SetCell(SIDE_PLAYER, c, r, poem);
        DrawCell(SIDE_PLAYER, c, r);
        m_nDragCol = m_nDragRow = -1;
        return;
    }
    PutBackLifted();
}

BOOL CGenpeiGassenScene::ModeWantsHandCursor(int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (!m_bArranging) return 0;
    if (m_nDragCol >= 0) return 1;
    int c, r;
    return m_field.PlayerCellAt(x, y, &c, &r) && m_field.Cell(SIDE_PLAYER, c, r) != 0;
}

int CGenpeiGassenScene::ModePollInput(int mask, int) {
    if (m_bCpuSuspended) return 0;
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    return m_cpu.Poll(mask, m_nReadingCard, m_nPlayerCount + m_nOpponentCount);
}

CScene* CreateGenpeiGassenScene(CGameHost* host) { return new CGenpeiGassenScene(host); }
