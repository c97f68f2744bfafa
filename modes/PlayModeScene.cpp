/*
 * Runs a mode's script inside a common frame and turns a press of the quit button into an
 * exception that ends the script. The mouse handler only sets a flag; the script meets it at its
 * next Pause, WaitChoice or CheckQuit, and the throw unwinds to Run, which tidies up. A field game
 * opens with OpenMode, calls BeginMatch when play starts and EndMatch when it is over. Meanwhile
 * m_bRunning and m_nMusic tell the music toggle whether to act and on which sound.
 */
#include "modes/PlayModeScene.h"

#include "game/SharedImages.h"
#include "modes/PlayRules.h"
#include "platform/gdi/Rect.h"
#include "res/AssetIds.h"

namespace {

constexpr int kCounterTextColour = 4;
constexpr int kBorderColour = 9;
constexpr int kOutline = 1;
constexpr int kFieldWidth = 800;
constexpr int kFieldHeight = 600;

}  // namespace

// ShowTakePopup computes the index, so the order matters: faults start at 2, and the computer's
// text follows the player's.
const char* const CPlayModeScene::kPopupFormats[4] = {
    "貴方の取り札  所要時間 %s秒",
    "私の取り札  所要時間 %s秒",
    "貴方のお手つき  所要時間 %s秒",
    "私のお手つき  所要時間 %s秒",
};

CPlayModeScene::CPlayModeScene(CGameHost* host, int sheetA, int sheetB, int sheetC, int width, int height,
                               int gameId)
    : CScene(host), CCardDeck(this, sheetA, sheetB, sheetC, width, height), m_nGameId(gameId) {}

CPlayModeScene::~CPlayModeScene() { StopReader(); }

// QuitMode is private and caught here, so a script must not swallow it with a catch-all of its
// own.
void CPlayModeScene::Run() {
    try {
        RunMode();
    } catch (const QuitMode&) {
        LeaveForQuit();
    }
}

// The button is disarmed first, so that a click during the clean-up is passed to the mode and no
// longer counts as a quit.
void CPlayModeScene::LeaveForQuit() {
    m_bQuitArmed = false;
    HideMarker(MARKER_ANY);
    ClearHitRegions();
    StopReader();
    FreeSavedUnder();
    StopSound(SOUND_ALL);
    m_bRunning = 0;
}

void CPlayModeScene::OnMouseDown(UINT flags, int x, int y) {
    // PtInRect leaves out the right and bottom edges: x 874 to 905 and y 580 to 595 hit the
    // button.
    if (m_bQuitArmed && ::PtInRect(&m_rcQuit, POINT{x, y})) {
        m_bQuit = 1;
        DrawResourceBitmap(IDB_QUIT_PRESSED, m_rcQuit.left, m_rcQuit.top, 0, 0, 0, 0);
        return;
    }
    OnModeMouseDown(flags, x, y);
}

BOOL CPlayModeScene::WantsHandCursor(int x, int y) {
    if (m_bQuitArmed && ::PtInRect(&m_rcQuit, POINT{x, y})) return 1;
    return ModeWantsHandCursor(x, y);
}

// A pending quit comes before the mode's own poll, so a computer's claim cannot hide it.
int CPlayModeScene::PollInput(int mask, int elapsedMs) {
    if (m_bQuit) return INPUT_QUIT;
    return ModePollInput(mask, elapsedMs);
}

void CPlayModeScene::OnMusicChanged(BOOL on) {
    // Before the match runs the toggle does nothing, which lets the set-up music of the field
    // games play on whatever the option says.
    if (!m_bRunning) return;
    if (on)
        PlaySound(m_nMusic, PLAY_LOOPED);
    else
        StopSound(SOUND_ALL);
}

void CPlayModeScene::OnStop() { StopReader(); }

BOOL CPlayModeScene::MusicOn() const { return m_pHost && m_pHost->Options().Get(OPTION_MUSIC); }

void CPlayModeScene::OpenMode(bool runningFirst) {
    FreeSavedUnder();
    ClearHitRegions();
    StopSound(SOUND_ALL);
    // The slot is set before m_bRunning, since OnMusicChanged plays m_nMusic as soon as it sees
    // the match running.
    m_nMusic = SOUND_MODE_MUSIC;
    if (runningFirst) {
        m_bRunning = 1;
        if (MusicOn()) PlaySound(SOUND_MODE_MUSIC, PLAY_LOOPED);
    } else {
        PlaySound(SOUND_MODE_MUSIC, PLAY_LOOPED);
    }
}

void CPlayModeScene::DrawFrame(const PlayFrameTexts& texts) {
    LoadBackground(IDB_FIELD_TILE);
    DrawResourceBitmap(IDR_IMG_RIGHT_PANEL, kFieldWidth, 0, 0, 0, 0, 0);
    RestoreBackground(0, 0, kFieldWidth, kFieldHeight);
    DrawFieldBorder();
    DrawText12(835, 102, texts.leftLabel, kCounterTextColour);
    DrawText12(919, 102, texts.rightLabel, kCounterTextColour);
    DrawText12(865, 122, texts.leftUnit, kCounterTextColour);
    DrawText12(949, 122, texts.rightUnit, kCounterTextColour);
    DrawText12(texts.titleX, 448, texts.title, kCounterTextColour);
    DrawText9(kMakerNoticeX, kMakerNoticeY, kMakerNotice, kCounterTextColour);
    // This only paints the button; it answers clicks after ArmQuitButton.
    if (texts.quitButton) DrawResourceBitmap(IDB_QUIT, kQuitRect.left, kQuitRect.top, 0, 0, 0, 0);
}

void CPlayModeScene::DrawFieldBorder() { DrawShapeWH(0, 0, kFieldWidth - 1, kFieldHeight - 1, kBorderColour, kOutline); }

void CPlayModeScene::ArmQuitButton() {
    // The rectangle is filled in before the flag is raised, because the mouse handlers read it
    // once they see the flag.
    m_rcQuit = kQuitRect;
    m_bQuitArmed = true;
}

void CPlayModeScene::CheckQuit() {
    if (m_bQuit) throw QuitMode();
}

void CPlayModeScene::Pause(unsigned ms) {
    Wait(ms);
    CheckQuit();
}

// A quit throws before the code is returned, so callers never have to handle INPUT_QUIT
// themselves.
int CPlayModeScene::WaitChoice(int mask, unsigned timeoutMs) {
    int code = WaitInput(mask, timeoutMs);
    CheckQuit();
    return code;
}

void CPlayModeScene::BeginMatch(int gapMs, int lowerDelayMs) {
    StartReader();
    SetIntervals(gapMs, lowerDelayMs);
    StopSound(SOUND_ALL);
    m_nMusic = SOUND_TITLE_MUSIC;
    m_bRunning = 1;
    if (MusicOn()) PlaySound(SOUND_TITLE_MUSIC, PLAY_LOOPED);
}

void CPlayModeScene::EndMatch() {
    // From here on the quit button is part of the board's picture.
    m_bQuitArmed = false;
    StopReader();
    FreeSavedUnder();
    // Plain Wait instead of Pause: the match is finished, and its result is to be shown without
    // leaving through the quit exception.
    Wait(2000);
    StopSound(SOUND_ALL);
    m_bRunning = 0;
    Finish();
}

void CPlayModeScene::Finish() {
    ReleaseHitRegion(0);
    Wait(5000);
    // The counters go in as they stand; IsWon knows for each game whether fewer or more cards win.
    ShowMatchRanking(playrules::IsWon(m_nGameId, m_nPlayerCount, m_nOpponentCount), m_nPlayerCount,
                     m_nOpponentCount);
    CurtainReveal();
}

void CPlayModeScene::ShowTakePopup(int poem, bool byPlayer, bool fault, DWORD takeMs) {
    CString text;
    // The player's take gives 0, the computer's take 1, the player's fault 2 and the computer's
    // fault 3.
    text.Format(kPopupFormats[(fault ? 2 : 0) + (byPlayer ? 0 : 1)],
                static_cast<const char*>(playrules::FormatSeconds(takeMs)));
    // Timeout 0 keeps the player's popup up until its marker is clicked; the computer's closes by
    // itself, after 2 s for a fault and 5 s for a take.
    int timeout = byPlayer ? 0 : fault ? 2000 : 5000;
    bool suspend = !byPlayer && fault;
    if (suspend) m_bCpuSuspended = 1;
    ShowCardPopup(poem, text, byPlayer ? SHARED_POPUP_PLAYER : SHARED_POPUP_COMPUTER, byPlayer ? MARKER_RED_A : MARKER_BLUE_A, timeout, fault);
    // Cleared before CheckQuit, which may throw and would otherwise leave the computer suspended.
    if (suspend) m_bCpuSuspended = 0;
    CheckQuit();
}

DWORD CPlayModeScene::TakeTime(DWORD touchTick) const { return playrules::TakeTimeMs(m_dwReadingStart, touchTick); }

void CPlayModeScene::RecordTake(int recordMode, bool byPlayer, DWORD takeMs) {
    RecordPlayResult(recordMode, byPlayer ? FALSE : TRUE, static_cast<int>(takeMs));
}
