/*
 * Keeps a card match between the player and the computer going on one field of two grids.
 * SetUpMatch brings it from the level choice to the first reading; the smaller steps after it
 * (start a reading, wait for a touch, show a fault or take, send a card, end the pass) are pieces
 * for a card loop to call in turn. The grids hold where cards lie, while the two side counts are
 * kept apart and must be changed together with them. The drag handlers run on the UI thread, so
 * grid and lift are shared under m_fieldMutex.
 */
#include "modes/FieldMatchScene.h"

#include "game/GameIds.h"
#include "platform/crt/Crt.h"
#include "res/AssetIds.h"

namespace {

constexpr int kTextColour = 4;
constexpr int kGridColour = 7;
constexpr int kMiddleLineColour = 2;
constexpr int kOutline = 1;
constexpr int kInPlayLimitSeconds = 60;
constexpr int kReadyTimeoutMs = 10000;
constexpr int kFewCards = 10;  // fewer on the field: the touched card is not tinted
constexpr int kPanelX = 4, kPanelY = 7;
// Right and bottom are exclusive, so the image saved from here is 964 - 814 = 150 wide and 420 -
// 208 = 212 high.
constexpr RECT kReadingCard{814, 208, 964, 420};
constexpr int kPromptMarkerX = 873, kPromptMarkerY = 343;

// Whole seconds with the fraction dropped: 1999 ms and 2000 ms lie one second apart here.
ULONGLONG NowSeconds() { return GetTickCount64() / 1000; }

}  // namespace

// m_cpu receives the address of m_field, which the class declares first and so is already
// constructed; keep that order.
CFieldMatchScene::CFieldMatchScene(CGameHost* host, CpuRules rules, int gameId)
    : CPlayModeScene(host, 0, SHARED_FIELD_CARDS, SHARED_FIELD_BACK, kFieldCardW, kFieldCardH, gameId),
      m_cpu(rules, &m_field, this) {
    // Holds the pixels under a lifted card, hence exactly one card in size.
    m_dibDrag.CreateBlank(24, kFieldCardW, kFieldCardH, DIB_NO_KEY);
}

CFieldMatchScene::~CFieldMatchScene() {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_dibDrag.Release();
}

void CFieldMatchScene::ResetGame() {
    CPlayModeScene::ResetGame();
    m_nReadCount = 0;
    m_bQuit = 0;
    m_nReadingCard = 0;
    m_bRunning = 0;
    // The drag handlers read the grids on the UI thread, so clearing them needs the lock.
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_field.Clear();
}

BOOL CFieldMatchScene::IsCardLifted() const {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    return m_nDragCol >= 0;
}

// ---------------------------------------------------------------------------
// The set-up and the steps of the card loop

void CFieldMatchScene::SetUpMatch(const FieldMatchStyle& style) {
    OpenMode(false);
    DrawFrame(style.frame);
    ResetGame();
    NavigatorResetAll();
    ArmQuitButton();

    const int level = ChooseLevel(*this, style.level);
    if (level == 0) {
        // A release over the quit button's region ends the mode like its press.
        m_bQuit = 1;
        // The quit leaves by exception, so level 0 does not go on to the computer's set-up.
        CheckQuit();
    }
    m_cpu.SetCpuLevel(level, m_nPlayerCount + m_nOpponentCount);
    m_bCpuSuspended = 0;
    AfterLevelChoice();

    m_nPlayerCount = m_nOpponentCount = kSideCards;
    DrawCounters();
    ReleaseHitRegion(0);
    FreeSavedUnder();
    ForgetPanel();

    DealCards();

    DrawMiddleLine();
    {
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        // Lays out the computer's half only. PlaceCards adds the player's half and draws both, so
        // it has to come after this.
        m_cpu.LayOutCpuCards(m_deal.m_aPlayerDeal, m_deal.m_aCpuDeal);
    }
    PlaceCards();
    ArrangeCards();

    // ArrangeCards leaves the card regions answering; they are turned off again until
    // StartCardWait opens them for a reading.
    EnableHitRegions(GROUP_CARDS, 0);
    if (!MemorisationTime(*this, style.memorisationSeconds)) CheckQuit();

    m_dibPanel.LoadBitmap(nullptr, IDB_READING_BACK, DIB_NO_KEY);
    m_dibSavedCard.CreateBlank(24, kReadingCard.right - kReadingCard.left, kReadingCard.bottom - kReadingCard.top,
                               DIB_NO_KEY);
    BeginMatch(style.gapMs, style.lowerDelayMs);
}

// With 25 cards a side, half of the 100 entries in the reading order name cards that are not on
// the field; StartCardWait gives those a different time limit.
void CFieldMatchScene::DealCards() {
    ResetAndShuffle();
    m_deal.FromDeck(m_aDeck);
    // The reading order is independent of the deal.
    ShuffleRange(m_deal.m_aOrder, 0, 100);
}

void CFieldMatchScene::BeginPass() {
    m_cpu.AdjustCpuLevel(m_nReadCount, m_nOpponentCount, m_nPlayerCount);
    m_bCpuSuspended = 0;
    FreeSavedUnder();
    RedrawField();
}

void CFieldMatchScene::PanelBeforeReading() {
    if (!m_pHost->Options().Get(OPTION_GRAPHIC))
        SlidePanelOut();
    else if (!IsPanelShown())
        SlidePanelIn(&m_dibPanel, kPanelX, kPanelY);
}

CFieldMatchScene::CardWait CFieldMatchScene::StartCardWait(int p, int lower, int stepMs) {
    RequestReading(p, lower);
    // A quit also ends this wait, and CheckQuit then leaves before the card is opened to anyone.
    WaitForReading([this] { return m_bQuit != 0; }, stepMs);
    CheckQuit();
    // PollComputer hands this number to the opponent. Setting it only after the voice wait keeps
    // the computer from going for the card before the player can hear it.
    m_nReadingCard = p;
    NoteReadingStart();
    // The reveal setting is copied so that a change during the reading does not alter how this
    // reading is finished.
    CardWait wait{m_deal.IsInPlay(p) ? static_cast<ULONGLONG>(kInPlayLimitSeconds)
                                     : static_cast<ULONGLONG>(m_cpu.m_nDeadWait),
                  g_bReadGraphic.load()};
    EnableHitRegions(GROUP_CARDS, 1);
    return wait;
}

int CFieldMatchScene::WaitForTouch(CardWait* wait, DWORD* touchTick) {
    // The time limit spans all touches of one reading. Starting at second 100 with 60 left, the
    // deadline is 160; a touch at second 113 leaves 47 for the next call.
    const ULONGLONG deadline = NowSeconds() + wait->left;
    // The untimed prompts pass a timeout of 0 to WaitChoice, so with no seconds left the wait is
    // skipped rather than called with 0.
    const int v = wait->left > 0 ? WaitCardInput(static_cast<unsigned>(wait->left * 1000)) : 0;
    *touchTick = GetTickCount();
    const ULONGLONG now = NowSeconds();
    // Both values are unsigned: without the comparison a passed deadline would wrap to a huge
    // number of seconds.
    wait->left = deadline > now ? deadline - now : 0;
    if (v == 0) {
        AbortReading(FALSE);
        SlidePanelOut();
    }
    return v;
}

BOOL CFieldMatchScene::CountsInPlay() const {
    // A side with 0 cards ends the match, and so does one with 43, the count SendCard reaches when
    // it sends to a full grid of 42.
    auto inRange = [](int n) { return n >= 1 && n <= kMaxSideCards; };
    return inRange(m_nPlayerCount) && inRange(m_nOpponentCount);
}

void CFieldMatchScene::ShowTouch(int poem) {
    PlaySound(SOUND_CARD_TOUCH, PLAY_ONCE);
    if (m_nPlayerCount + m_nOpponentCount >= kFewCards) DrawTouched(poem, TRUE);
}

void CFieldMatchScene::ShowFault(int poem, bool byPlayer, DWORD touchTick) {
    // Captured before the popup and the later panel moves change the screen; FaultSendsCard shows
    // this image again. The reading is paused, not aborted, and m_nReadingCard stays set.
    SaveReadingCard();
    CPoemReader::Pause();
    ShowTakePopup(poem, byPlayer, true, TakeTime(touchTick));
}

void CFieldMatchScene::ShowTake(int poem, bool byPlayer, DWORD touchTick, int recordMode) {
    // Measured before the reading is aborted and the popup runs, so that popup and record get the
    // same time.
    const DWORD t = TakeTime(touchTick);
    m_nReadingCard = 0;
    AbortReading(FALSE);
    ShowTakePopup(poem, byPlayer, false, t);
    RecordTake(recordMode, byPlayer, t);
}

void CFieldMatchScene::SaveReadingCard() { CaptureToDib(&m_dibSavedCard, kReadingCard.left, kReadingCard.top, 0, 0); }

void CFieldMatchScene::FaultSendsCard(bool byPlayer, BOOL revealOn) {
    SlidePanelOut();
    RedrawField();
    // The one at fault receives: after the player's fault the argument is FALSE and the computer
    // sends.
    SendCard(byPlayer ? FALSE : TRUE);
    DrawCounters();
    // Comes last because SendCard uses the panel itself for choosing or arranging and slides it
    // out afterwards.
    if (revealOn) SlidePanelIn(&m_dibSavedCard, kPanelX, kPanelY);
}

int CFieldMatchScene::TakeOffField(int poem) {
    int side = SIDE_PLAYER;
    // The side must be looked up before RemoveCard empties the cell. The poem has to be on the
    // field, or counts and grids part.
    m_field.FindCard(poem, &side, nullptr, nullptr);
    RemoveCard(poem);
    (side == SIDE_PLAYER ? m_nPlayerCount : m_nOpponentCount) -= 1;
    return side;
}

void CFieldMatchScene::AfterTake(bool byPlayer, int sideTaken) {
    // Either way the taker ends one card down. From 25 to 25, the player taking an own card gives
    // 24 to 25; taking one of the computer's gives 25 to 24, and sending one across makes it 24 to
    // 25.
    const bool fromOwnSide = (sideTaken == SIDE_PLAYER) == byPlayer;
    if (fromOwnSide) {
        DrawCounters();
        SlidePanelIn(nullptr, 0, 0);
        WaitReady();
    } else {
        RedrawField();
        // The taker sends one of his own cards across.
        SendCard(byPlayer ? TRUE : FALSE);
        DrawCounters();
        // When the computer sends, SendCard already lets the player arrange the new card, so a
        // second prompt is not needed.
        if (byPlayer) {
            SlidePanelIn(nullptr, 0, 0);
            WaitReady();
        }
    }
    SlidePanelOut();
}

void CFieldMatchScene::EndPass(int p, unsigned pauseMs) {
    // Regions and reading card are switched off before the pause, so neither a touch nor the
    // computer can act on the finished reading during it.
    EnableHitRegions(GROUP_CARDS, 0);
    AbortReading(FALSE);
    m_nReadingCard = 0;
    if (pauseMs > 0) Pause(pauseMs);
    NavigatorMarkTaken(p);
    ++m_nReadCount;
}

// ---------------------------------------------------------------------------
// The field

void CFieldMatchScene::DrawCell(int side, int col, int row) {
    // Takes no lock itself: callers hold m_fieldMutex. An empty cell is skipped, not erased, so
    // clearing a vacated place is up to the caller.
    const int poem = m_field.Cell(side, col, row);
    if (poem == 0) return;
    const RECT& r = m_field.CellRect(side, col, row);
    DrawFieldCardWithRegion(poem, r.left, r.top, side == SIDE_CPU);
}

void CFieldMatchScene::PlaceCards() {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_field.PlacePlayerDeal(m_deal.m_aPlayerDeal);
    for (int side : {SIDE_CPU, SIDE_PLAYER})
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c) DrawCell(side, c, r);
}

void CFieldMatchScene::RedrawField() {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    // DrawCell registers a region with each card it draws, so the old ones go first.
    ReleaseHitRegion(0);
    for (int side : {SIDE_CPU, SIDE_PLAYER})
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c) DrawCell(side, c, r);
}

// Leaves the side counts to the caller. SendCard calls this with the mutex already held, which
// works because it is recursive.
void CFieldMatchScene::RemoveCard(int poem) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    int side, c, r;
    if (!m_field.FindCard(poem, &side, &c, &r)) return;
    RemoveCardRegion(poem);
    m_field.SetCell(side, c, r, 0);
    const RECT& rc = m_field.CellRect(side, c, r);
    RestoreBackground(rc.left, rc.top, kFieldCardW, kFieldCardH);
}

void CFieldMatchScene::ShowHand(int poem, BOOL tinted) {
    // Only tinting is withheld; removing a tint passes, so a card tinted earlier can be drawn
    // plain again.
    if (tinted && m_nPlayerCount + m_nOpponentCount < kFewCards) return;
    DrawTouched(poem, tinted);
}

void CFieldMatchScene::DrawTouched(int poem, BOOL tinted) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    int side, c, r;
    if (!m_field.FindCard(poem, &side, &c, &r)) return;
    const RECT& rc = m_field.CellRect(side, c, r);
    DrawFieldCardTinted(tinted, poem, rc.left, rc.top, side == SIDE_CPU);
}

void CFieldMatchScene::DrawMiddleLine() { DrawShape(1, 300, 798, 301, kMiddleLineColour, kOutline); }

void CFieldMatchScene::RepaintField() {
    DrawFieldBorder();
    DrawMiddleLine();
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    for (int side : {SIDE_CPU, SIDE_PLAYER})
        for (int r = 0; r < kFieldRows; ++r)
            for (int c = 0; c < kFieldCols; ++c)
                if (int poem = m_field.Cell(side, c, r)) {
                    const RECT& rc = m_field.CellRect(side, c, r);
                    DrawFieldCard(poem, rc.left, rc.top, side == SIDE_CPU);
                }
}

void CFieldMatchScene::DrawGrid(BOOL on) {
    for (int r = 0; r < kFieldRows; ++r)
        for (int c = 0; c < kFieldCols; ++c) {
            // Cells repeat every 54 pixels across and 82 down: column 2, row 1 runs from (123,
            // 413) to (174, 484).
            const int x1 = 15 + 54 * c, y1 = 331 + 82 * r, x2 = 66 + 54 * c, y2 = 402 + 82 * r;
            if (on) {
                DrawShape(x1, y1, x2, y2, kGridColour, kOutline);
                continue;
            }
            // Erases by one-pixel strips along the whole field instead of by outline. The vertical
            // strips start at 302, just below the middle line, which therefore survives.
            RestoreBackground(1, y1, 796, 1);
            RestoreBackground(1, y2, 796, 1);
            RestoreBackground(x1, 302, 1, 297);
            RestoreBackground(x2, 302, 1, 297);
        }
}

// ---------------------------------------------------------------------------
// Prompts

void CFieldMatchScene::BeginArranging() {
    // The grid is drawn before dragging is allowed, so a lifted card cannot be painted over by it.
    DrawGrid(TRUE);
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    m_bArranging = 1;
}

void CFieldMatchScene::EndArranging() {
    {
        // No drag handler is half-way now, and none starts after this.
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        PutBackLifted();
        m_bArranging = 0;
    }
    HideMarker(MARKER_ANY);
    // Must follow PutBackLifted: the pixels saved under a lifted card may contain grid lines, and
    // putting them back later would leave bits of the grid on the field.
    DrawGrid(FALSE);
}

void CFieldMatchScene::ArrangeCards() {
    SlidePanelIn(nullptr, 0, 0);
    DrawText12(825, 243, "札を並べて下さい", kTextColour);
    DrawText12(833, 283, "並べ終わったら", kTextColour);
    DrawText12(833, 303, "押してください", kTextColour);
    ShowMarker(kPromptMarkerX, kPromptMarkerY, MARKER_RED_A);
    BeginArranging();
    // While arranging, a press on a card is for the drag handlers and must not count as a chosen
    // card.
    EnableHitRegions(GROUP_CARDS, 0);
    try {
        WaitChoice(WAIT_MARKER_REGIONS, 0);
    } catch (...) {
        // A quit leaves WaitChoice by exception; dragging has to be ended on that way out too
        // before it is passed on.
        EndArranging();
        throw;
    }
    EndArranging();
    EnableHitRegions(GROUP_CARDS, 1);
    SlidePanelOut();
}

void CFieldMatchScene::WaitReady() {
    DrawText12(833, 243, "次に進む準備が", kTextColour);
    DrawText12(857, 273, "出来たら、", kTextColour);
    DrawText12(833, 303, "押してください", kTextColour);
    ShowMarker(kPromptMarkerX, kPromptMarkerY, MARKER_RED_A);
    BeginArranging();
    try {
        // Unlike ArrangeCards, this prompt runs out, after 10 seconds. It leaves the panel in;
        // AfterTake slides it out.
        WaitChoice(WAIT_MARKER_REGIONS, kReadyTimeoutMs);
    } catch (...) {
        EndArranging();
        throw;
    }
    EndArranging();
}

int CFieldMatchScene::ChooseCardToSend() {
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
        // Locked after the wait and released on each turn of the loop; held during WaitChoice, it
        // would block the UI thread's mouse handlers.
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        if (poem > 0 && m_field.FindCard(poem, &side, nullptr, nullptr) && side == SIDE_PLAYER) break;
    }
    m_nReadingCard = reading;
    SlidePanelOut();
    return poem;
}

void CFieldMatchScene::SendCard(BOOL toComputer) {
    int poem;
    if (toComputer) {
        // With no card to pick, the loop in ChooseCardToSend could not end.
        if (m_field.CountSide(SIDE_PLAYER) == 0) return;
        poem = ChooseCardToSend();
    } else {
        std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
        poem = m_field.RandomCardOfSide(SIDE_CPU, nullptr, nullptr);
    }
    if (poem == 0) return;
    {
        // Grid and counts change under one lock, which is released before ArrangeCards starts
        // waiting for the player.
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

void CFieldMatchScene::PutBackLifted() {
    if (m_nDragCol < 0) return;
    // The saved pixels go back first, then the card is drawn in its old cell. The grid still names
    // it there, since lifting does not clear the cell.
    DrawDib(&m_dibDrag, m_ptDragPos.x, m_ptDragPos.y, kFieldCardW, kFieldCardH, 0, 0);
    DrawCell(SIDE_PLAYER, m_nDragCol, m_nDragRow);
    m_nDragCol = m_nDragRow = -1;
}

void CFieldMatchScene::OnModeMouseDown(UINT, int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (!m_bArranging) return;
    // A card dropped outside the cells is still lifted at the next press; it returns home before
    // another can use the single save-under image.
    PutBackLifted();
    int c, r;
    if (!m_field.PlayerCellAt(x, y, &c, &r)) return;
    const int poem = m_field.Cell(SIDE_PLAYER, c, r);
    if (poem == 0) return;
    const RECT& rc = m_field.CellRect(SIDE_PLAYER, c, r);
    m_nDragCol = c;
    m_nDragRow = r;
    // Keeps the grabbed point under the pointer: a press 12 right of and 20 below the card's
    // corner is subtracted from later positions.
    m_ptDragOffset = POINT{x - rc.left, y - rc.top};
    m_ptDragPos = POINT{rc.left, rc.top};
    // The card is wiped before the capture, otherwise its own picture would be saved as background
    // and left behind as it moves.
    RestoreBackground(rc.left, rc.top, kFieldCardW, kFieldCardH);
    CaptureToDib(&m_dibDrag, rc.left, rc.top, kFieldCardW, kFieldCardH);
    RemoveCardRegion(poem);
    DrawFieldCard(poem, rc.left, rc.top, FALSE);
}

void CFieldMatchScene::OnMouseMove(UINT, int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (m_nDragCol < 0) return;
    const POINT pos = ClampDragPos(x - m_ptDragOffset.x, y - m_ptDragOffset.y);
    if (pos.x == m_ptDragPos.x && pos.y == m_ptDragPos.y) return;
    // The order matters: restore the old place, save the new one, then draw. The two places
    // usually overlap, and saving first would catch the card itself.
    DrawDib(&m_dibDrag, m_ptDragPos.x, m_ptDragPos.y, kFieldCardW, kFieldCardH, 0, 0);
    CaptureToDib(&m_dibDrag, pos.x, pos.y, kFieldCardW, kFieldCardH);
    DrawFieldCard(m_field.Cell(SIDE_PLAYER, m_nDragCol, m_nDragRow), pos.x, pos.y, FALSE);
    m_ptDragPos = pos;
}

void CFieldMatchScene::OnMouseUp(UINT, int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (m_nDragCol < 0) return;
    // The card's centre, not the pointer, decides which cell it is dropped on.
    const POINT pos = ClampDragPos(x - m_ptDragOffset.x, y - m_ptDragOffset.y);
    int c, r;
    // Dropped outside every cell the card stays lifted.
    if (!m_field.PlayerCellAt(pos.x + kFieldCardW / 2, pos.y + kFieldCardH / 2, &c, &r)) return;
    // An occupied cell refuses the card and it goes home. Its own cell counts as occupied too,
    // which gives the same result.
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

BOOL CFieldMatchScene::ModeWantsHandCursor(int x, int y) {
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    if (!m_bArranging) return 0;
    // The hand stays for the whole lift, even over empty cells or outside the grid.
    if (m_nDragCol >= 0) return 1;
    int c, r;
    return m_field.PlayerCellAt(x, y, &c, &r) && m_field.Cell(SIDE_PLAYER, c, r) != 0;
}

int CFieldMatchScene::ModePollInput(int mask, int) { return PollComputer(mask); }

int CFieldMatchScene::PollComputer(int mask) {
    if (m_bCpuSuspended) return 0;
    // The opponent can call back into ShowHand, which locks again on the same thread; this relies
    // on the mutex being recursive.
    std::lock_guard<std::recursive_mutex> lock(m_fieldMutex);
    return m_cpu.Poll(mask, m_nReadingCard, m_nPlayerCount + m_nOpponentCount);
}
