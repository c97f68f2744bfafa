/*
 * Runs the reading mode as one loop on the game thread: each turn takes a clicked list line,
 * starts a reading that is due, then waits for a button code and acts on it. Buttons change
 * m_reading first and the reader second, and m_reading decides which verses are requested. A press
 * of PLAY just chooses a poem; StartReading requests it on the next turn, and DriveReading
 * requests what follows once the reader is done. Mouse and timer handlers leave their news in
 * atomics, which ModePollInput and the loop collect. Settings are loaded in ResetGame and stored
 * in EndMode.
 */
#include "modes/YomiScene.h"

#include <cstring>

#include "game/PoemTable.h"
#include "game/SharedImages.h"
#include "image/ImageCache.h"
#include "platform/crt/Crt.h"
#include "platform/gdi/Rect.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "util/Registry.h"

using namespace yomi;

const char CYomiScene::kRegistrySubKey[] = "Yomi";
const char* const CYomiScene::kRegistryKey = kOptionsKey;

namespace {

// 和歌の詠み上げ keeps no ranking.
constexpr int kNoRanking = 0;
constexpr int kFaceWidth = 100, kFaceHeight = 48;
constexpr int kRaisedTextColour = 0, kPressedTextColour = 12;
constexpr COLORREF kPoemTextColour = RGB(0, 0, 0);
// In tenths of a point, as CreatePointFont takes it, so 24 points.
constexpr int kOpeningTitleSize = 240;
// A reader that does not give up its request in this time is left to finish
// it on its own.
constexpr unsigned kAbortCapMs = 2000;

// The edges are inclusive: 270 to 369 is 100 pixels, one face wide. faceRow counts rows in the
// sheet that DrawButton picks by id, so PLAY and 詠上(簡易) can both use row 0.
struct ButtonSpec {
    int id;
    const char* label;
    int left, top, right, bottom;
    int faceRow;
};

// Each id is also the index into m_aButtons and must stay below BUTTON_SLOTS. The bare ids 20 to
// 27 have to match BTN_WAIT_FIRST to BTN_WAIT_LAST, which Act uses as a range.
const ButtonSpec kButtons[] = {
    {CYomiScene::BTN_PLAY, "PLAY", 270, 350, 369, 397, 0},
    {CYomiScene::BTN_PAUSE, "PAUSE", 370, 350, 469, 397, 1},
    {CYomiScene::BTN_STOP, "STOP", 470, 350, 569, 397, 2},
    {CYomiScene::BTN_PREV, "PREV", 320, 420, 419, 467, 3},
    {CYomiScene::BTN_NEXT, "NEXT", 420, 420, 519, 467, 4},
    {CYomiScene::BTN_SIMPLE, "詠上(簡易)", 40, 350, 139, 397, 0},
    {CYomiScene::BTN_COMPETITION, "詠上(競技)", 144, 350, 243, 397, 1},
    {CYomiScene::BTN_RESET, "リセット", 144, 420, 243, 467, 2},
    {CYomiScene::BTN_SECRET, "シ-クレｯト", 40, 420, 139, 467, 3},
    {CYomiScene::BTN_NEW_ORDER, "切り直し", 40, 490, 139, 537, 4},
    {CYomiScene::BTN_END, " 終  了 ", 144, 490, 243, 537, 5},
    {20, "１０秒待ち", 590, 310, 689, 357, 5},
    {21, "２０秒待ち", 690, 310, 789, 357, 6},
    {22, "３０秒待ち", 590, 358, 689, 405, 7},
    {23, "４５秒待ち", 690, 358, 789, 405, 8},
    {24, "６０秒待ち", 590, 406, 689, 453, 9},
    {25, "９０秒待ち", 690, 406, 789, 453, 5},
    {26, "１２０秒待ち", 590, 454, 689, 501, 6},
    {27, "１８０秒待ち", 690, 454, 789, 501, 7},
    {CYomiScene::BTN_AUTO, "自動詠上", 640, 512, 739, 559, 4},
};

int FaceRow(int id) {
    for (const ButtonSpec& b : kButtons)
        if (b.id == id) return b.faceRow;
    return 0;
}

// An empty string makes a blank line. The text about 競技かるた is two adjacent literals joined into
// one entry; a comma between them would put a line break in the middle of the sentence.
const char* const kInstructions[] = {
    "本物の霞野で遊ぶ際に、詠み手としてお使い下さい。",
    "",
    "ＰＬＡＹボタンを押すたびに和歌を一つずつ詠み上げます。",
    "競技かるたの時は、「詠上(競技用)」ボタンを最初に押しておいて下さい、上句を詠み終えたら停止し、再びＰＬＡＹボタン"
    "を押すと下句が詠まれ、続けて次の歌の上句を詠みます。",
    "",
    "「自動詠上」全ての和歌を一定間隔で順に詠み上げます。",
    " 詠み上げ間隔は、１０秒から１８０秒の中から選べます。",
    "",
    "「リセット」詠み上げを最初の状態に戻します。",
    "「シ-クレｯト」次に読む歌を秘密にします。",
    "「切り直し」詠む順番を変更します。",
    "",
    "その他、停止、中止、前、次の各ボタンで詠み上げや順序をコントロールすることができます。",
};

}  // namespace

CYomiScene::CYomiScene(CGameHost* host) : CPlayModeScene(host, SHARED_CARD_FACES, 0, SHARED_CARD_BACK, 100, 140, kNoRanking), m_list(this) {
    // Slots without a button, such as 5 to 9, get an empty label rather than a null one, because
    // DrawButton reads the first character to decide whether there is anything to draw.
    for (YomiButton& b : m_aButtons) b = YomiButton{"", 0, 0, 0, 0, 0, 1, 1};
    for (const ButtonSpec& s : kButtons) m_aButtons[s.id] = YomiButton{s.label, s.left, s.top, s.right, s.bottom, s.id, 1, 1};
    m_list.SetLineFormat([this](int index, const CString& text) {
        CString line;
        if (m_bSecretMode)
            line.Format("%3d ＊＊＊＊＊＊＊＊＊＊＊＊＊", index + 1);
        else
            line.Format("%3d %s", index + 1, static_cast<const char*>(text));
        return line;
    });
}

// Stops the reader while the members of this class still exist. After EndMode this is a second
// call; when the mode ends another way it is the one made here.
CYomiScene::~CYomiScene() { StopReader(); }

// Lengths are bytes, two for a kana. Fifteen kana (30 bytes) become eleven without dots, sixteen
// (32 bytes) become nine with dots. One ASCII letter and fifteen kana make 31 bytes; a cut at 18
// would split a kana, so 17 bytes are kept.
CString CYomiScene::ListLineOf(const CString& verse) {
    if (verse.GetLength() < 31) return CListPanel::CutOnCharBoundary(verse, 22);
    return CListPanel::CutOnCharBoundary(verse, 18) + "...";
}

void CYomiScene::ResetGame() {
    CCardDeck::ResetGame();
    m_reading.ResetAll();
    m_nListChoice = -1;
    CRegistry registry{CString(kRegistryKey)};
    // Preset with the defaults, so that a value the registry does not supply still leaves a usable
    // setting.
    DWORD mode = YOMI_SIMPLE, wait = kDefaultWaitButton;
    BOOL secret = 0;
    registry.ReadDword(kRegistrySubKey, "YomiMode", &mode);
    registry.ReadDword(kRegistrySubKey, "WaitMode", &wait);
    registry.ReadBool(kRegistrySubKey, "SecretMode", &secret);
    // The stored numbers can be anything: mode 2 becomes YOMI_SIMPLE and wait button 19 becomes
    // 22. The wait value later indexes m_aButtons through SetPressed, which has no range check.
    m_reading.m_nYomiMode = NormalizeYomiMode(mode);
    m_reading.SetWaitButton(NormalizeWaitMode(wait));
    m_bSecretMode = NormalizeSecretMode(static_cast<DWORD>(secret));
}

// ---------------------------------------------------------------------------
// The script

void CYomiScene::RunMode() {
    OpenMode(true);
    DrawFrame({"和歌の詠み上げ", 834, "現在", "残り", "番", "枚", false});
    // Loads the settings, so it has to come before the buttons below are drawn pressed from them.
    ResetGame();
    DrawCounters();
    ReleaseHitRegion(0);
    FreeSavedUnder();
    Wait(1000);

    CreateButtons();
    // The order must exist before OrderLines turns it into the list's text.
    NewOrder();
    m_list.Clear();
    for (const CString& line : OrderLines()) m_list.Add(line);
    DrawPoemPanel();
    m_list.Show();
    StartReader();

    const int mode = m_reading.m_nYomiMode;
    SetPressed(mode == YOMI_SIMPLE ? BTN_SIMPLE : BTN_COMPETITION, true);
    SetIntervals(mode == YOMI_SIMPLE ? 1000 : 800, 0);
    if (m_bSecretMode) SetPressed(BTN_SECRET, true);
    SetPressed(m_reading.m_nWaitMode, true);
    DrawInstructions();
    // The card is revealed inside the poem panel, without turning.
    const int cardX = (m_rcPoemText.right - m_rcPoemText.left) / 2 + m_rcPoemText.left - 62;
    SetCardPosition(cardX, 40, RGB(255, 255, 255), TRUE);
    SetReadingTimer(true);
    m_list.ShowPosition(0, 0);

    for (;;) {
        // Taken before StartDue, so that a line clicked in the meantime decides what starts.
        TakeListChoice();
        if (int start = m_reading.StartDue(IsPaused())) StartReading(start);
        int code = WaitInput(kButtonGroup, 0);
        // Handled here and not in Act, because it is the one code that leaves the loop.
        if (code == BTN_END) {
            Press(BTN_END);
            EndMode();
            return;
        }
        Act(code);
    }
}

void CYomiScene::StartReading(int start) {
    // True when the lower verse of the previous poem comes first. The panel is then left as it is,
    // and DriveReading clears it when the new upper verse is due. At position 2 the requests are
    // {0, first poem} and then {second poem, 0}.
    const bool lowerFirst =
        m_reading.m_nYomiMode == YOMI_COMPETITION && start != kOpeningPoem && m_reading.m_nPendingLower != 0;
    if (start == kOpeningPoem) {
        DrawPoemTextCentered(CString(PoemTable[0].poet), kOpeningTitleSize);
        Wait(1500);
        DrawPoemPanel();
    } else {
        // While a poem is being read m_nPos is already one past it: the poem at position 50 is
        // read with m_nPos at 51, so its line is m_nPos - 1.
        m_list.ShowPosition(m_reading.m_nPos, m_reading.m_nPos - 1);
    }
    Request request = m_reading.BeginStart();
    if (!lowerFirst) DrawPoemPanel();
    RequestReading(request.upper, request.lower);
    WaitUntilVoiceStarts();
}

// RunMode reaches WaitInput after this returns. Giving up on a clicked line lets the next turn
// handle it in TakeListChoice without waiting for the voice.
void CYomiScene::WaitUntilVoiceStarts() {
    // A line chosen on the list meanwhile ends this reading anyway.
    WaitForReading([this] { return m_nListChoice >= 0; });
}

// In the cases that end a reading, m_reading changes before AbortNow waits for the reader. After
// Stop, for instance, Tick answers TICK_NONE even when the reader is done, so an upper verse that
// was due is not requested during the wait.
void CYomiScene::Act(int code) {
    switch (code) {
    case BTN_PLAY:
    case kAutoStep:
        OnPlay();
        break;
    case BTN_PAUSE:
        Press(code);
        m_reading.Pause();
        CCardDeck::Pause();
        // Shows PLAY as available again, since the next PLAY resumes the paused reading through
        // OnPlay.
        IdleButtons();
        break;
    case BTN_STOP:
        Press(code);
        m_reading.Stop();
        AbortNow();
        IdleButtons();
        ShowListAt(m_reading.m_nPos);
        break;
    case BTN_PREV:
        Press(code);
        m_reading.Prev();
        AbortNow();
        IdleButtons();
        ShowCounters(m_reading.m_nPos);
        ShowListAt(m_reading.m_nPos);
        break;
    case BTN_NEXT:
        Press(code);
        m_reading.Next();
        ShowCounters(m_reading.m_nPos);
        AbortNow();
        IdleButtons();
        ShowListAt(m_reading.m_nPos);
        break;
    case BTN_SIMPLE:
    case BTN_COMPETITION: {
        const int mode = code == BTN_SIMPLE ? YOMI_SIMPLE : YOMI_COMPETITION;
        // On false nothing else happens: a running reading goes on and the buttons keep their
        // look.
        if (!m_reading.SetMode(mode)) break;
        AbortNow();
        SetPressed(BTN_AUTO, false);
        SetPressed(code, true);
        SetPressed(code == BTN_SIMPLE ? BTN_COMPETITION : BTN_SIMPLE, false);
        // The same intervals as in RunMode; the two places have to agree.
        SetIntervals(mode == YOMI_SIMPLE ? 1000 : 800, 0);
        IdleButtons();
        break;
    }
    case BTN_RESET:
        Press(code);
        m_reading.Reset();
        SetPressed(BTN_AUTO, false);
        AbortNow();
        IdleButtons();
        ShowCounters(0);
        m_list.ShowPosition(0, 0);
        DrawInstructions();
        break;
    case BTN_SECRET:
        m_bSecretMode = m_bSecretMode ? 0 : 1;
        SetPressed(BTN_SECRET, m_bSecretMode != 0);
        m_list.Redraw();
        break;
    case BTN_NEW_ORDER:
        // Unlike NewOrder, this sets neither position nor counters, so a poem already read can
        // come up again later in the new order.
        m_reading.InitOrder();
        ShuffleRange(m_reading.m_aReadOrder, 1, kLastPosition);
        m_list.SetLines(OrderLines());
        m_list.Redraw();
        break;
    case BTN_AUTO: {
        const bool playNow = m_reading.ToggleAuto();
        // Must come before OnPlay: it clears the pause, pending, playing and done flags, which
        // would otherwise be wiped after PLAY had acted on them.
        AbortNow();
        SetPressed(BTN_AUTO, m_reading.m_bAutoRead != 0);
        if (playNow) OnPlay();
        break;
    }
    default:
        if (code >= BTN_WAIT_FIRST && code <= BTN_WAIT_LAST) {
            // The eight wait buttons work as one group: the chosen one stays down and the others
            // come up.
            for (int id = BTN_WAIT_FIRST; id <= BTN_WAIT_LAST; ++id) SetPressed(id, id == code);
            m_reading.SetWaitButton(code);
        } else if (code >= 0 && code < BUTTON_SLOTS) {
            Press(code);
        }
        break;
    }
}

// Requests no reading itself. PLAY_CHOSEN leaves the poem in m_reading for StartDue on the loop's
// next turn. When PLAY is ignored or nothing is left, the buttons stay unchanged.
void CYomiScene::OnPlay() {
    switch (m_reading.Play(IsPaused())) {
    case CYomiReading::PLAY_RESUMED:
        ReadingButtons();
        Resume();
        break;
    case CYomiReading::PLAY_CHOSEN:
        ReadingButtons();
        break;
    default:
        break;
    }
}

void CYomiScene::DriveReading() {
    Request next;
    switch (m_reading.Tick(IsDone() != 0, Now(), &next)) {
    case CYomiReading::TICK_CONTINUE:
        // A new upper verse needs an empty panel. In competition reading the opening poem's second
        // request is {0, -2}, with no upper verse, so the panel stays.
        if (next.upper != 0) {
            SetReadingTimer(true);
            DrawPoemPanel();
        }
        RequestReading(next.upper, next.lower);
        break;
    case CYomiReading::TICK_OVER: {
        IdleButtons();
        const int pos = m_reading.m_nPos;
        ShowListAt(pos);
        // After the last lower verse in competition reading the position is 102, which would show
        // -1 poems left. Past kLastPosition the counters keep their last values.
        if (pos >= 0 && pos <= kLastPosition) ShowCounters(pos);
        break;
    }
    default:
        break;
    }
}

void CYomiScene::TakeListChoice() {
    const int line = m_nListChoice.load();
    if (line < 0) return;
    // Raised before m_nListChoice is cleared, so OnMouseUp finds at least one of the two set until
    // the old reading has ended. Clearing the choice before AbortNow also makes a nested call
    // during its wait return at once.
    m_bAborting = true;
    m_nListChoice = -1;
    m_reading.ChooseLine(line);
    AbortNow();
    m_bAborting = false;
    SetPressed(BTN_AUTO, false);
    IdleButtons();
    ShowCounters(m_reading.m_nPos);
}

void CYomiScene::AbortNow() {
    CPoemReader::AbortReading(FALSE);
    // Only a running reader clears the flag; one that does not within the cap
    // ends the old request by itself before it takes the next.
    const ULONGLONG start = GetTickCount64();
    // The reader state is tested too, because without a live reader nobody would clear m_bAbort
    // and the loop would run to the cap.
    while (m_bAbort && (m_nReaderState == READER_STARTED || m_nReaderState == READER_RUNNING) &&
           GetTickCount64() - start < kAbortCapMs)
        Wait(50);
    // What the reader may have set while it ended the old request.
    m_bPause = 0;
    m_bPending = 0;
    m_bPlaying = 0;
    // A done mark left from the ended request could make DriveReading take the next reading as
    // finished.
    m_bDone = 0;
}

// Reached through the END button alone, so a program stop leaves the stored settings as they were.
// The timer goes first, to raise no more ticks while the rest is taken down.
void CYomiScene::EndMode() {
    StopSound(SOUND_ALL);
    m_bRunning = 0;
    SetReadingTimer(false);
    WriteSettings();
    m_list.Clear();
    RemoveHitRegionsByGroup(kButtonGroup);
    StopReader();
    FreeSavedUnder();
}

void CYomiScene::WriteSettings() {
    CRegistry registry{CString(kRegistryKey)};
    registry.WriteInt(kRegistrySubKey, "YomiMode", m_reading.m_nYomiMode);
    registry.WriteInt(kRegistrySubKey, "WaitMode", m_reading.m_nWaitMode);
    registry.WriteBool(kRegistrySubKey, "SecretMode", m_bSecretMode ? 1 : 0);
}

void CYomiScene::SetReadingTimer(bool on) {
    if (on)
        SetTimer(kReadingTimer, kReadingTimerMs);
    else
        KillTimer(kReadingTimer);
}

long CYomiScene::Now() const {
    // Seconds of the monotonic tick, never 0 (0 means no step due).
    return static_cast<long>(GetTickCount64() / 1000) + 1;
}

// ---------------------------------------------------------------------------
// Buttons, counters, panel and list

void CYomiScene::CreateButtons() {
    LoadImgResource(m_dibButtonFaces, IDR_IMG_BUTTON_FACES);
    LoadImgResource(m_dibPlayFaces, IDR_IMG_TRANSPORT_FACES);
    CDib plate(AfxGetResourceHandle(), IDB_PLATE_YOMI, RGB(255, 0, 255));
    // Drawn before the buttons, which are painted on top of it.
    DrawDib(&plate, 90, 290, 0, 0, 0, 0);
    for (const ButtonSpec& s : kButtons) {
        YomiButton& b = m_aButtons[s.id];
        b.raised = 1;
        b.enabled = 1;
        DrawButton(s.id);
        // Plus one because right and bottom are inclusive. Every button gets a region, and enabled
        // changes its picture only; whether PLAY counts during a reading is decided by
        // m_reading.Play.
        AddHitRegion(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1, b.id, kButtonGroup);
    }
    m_aButtons[BTN_PAUSE].enabled = 0;
    m_aButtons[BTN_STOP].enabled = 0;
    DrawButton(BTN_PAUSE);
    DrawButton(BTN_STOP);
    m_list.LoadImages();
}

void CYomiScene::DrawButton(int id) {
    if (id < 0 || id >= BUTTON_SLOTS || !m_aButtons[id].label[0]) return;
    const YomiButton& b = m_aButtons[id];
    const int row = FaceRow(id) * kFaceHeight;
    // These five pick their column by enabled, the others by raised. Setting raised on one of them
    // therefore leaves its picture alone.
    if (id <= BTN_NEXT) {
        DrawDib(&m_dibPlayFaces, b.left, b.top, kFaceWidth, kFaceHeight, b.enabled ? 0 : kFaceWidth, row);
        return;
    }
    DrawDib(&m_dibButtonFaces, b.left, b.top, kFaceWidth, kFaceHeight, b.raised ? 0 : kFaceWidth, row);
    const int bytes = static_cast<int>(strlen(b.label));
    // Centres the label at 7 pixels a byte: the eight bytes of リセット start 47 - 28 = 19 pixels from
    // the left edge. Pressed text sits one pixel lower.
    DrawText12(b.left + 47 - (bytes / 2) * 7, b.top + (b.raised ? 16 : 17), b.label,
               b.raised ? kRaisedTextColour : kPressedTextColour);
}

// Indexes the array before DrawButton checks the id, so callers must pass 0 to BUTTON_SLOTS - 1.
void CYomiScene::SetPressed(int id, bool pressed) {
    m_aButtons[id].raised = pressed ? 0 : 1;
    DrawButton(id);
}

void CYomiScene::Press(int id) {
    SetPressed(id, true);
    Wait(200);
    SetPressed(id, false);
}

void CYomiScene::IdleButtons() {
    // Indexed by button id, which works because PLAY to NEXT are 0 to 4.
    const int enabled[] = {1, 0, 0, 1, 1};
    for (int id = BTN_PLAY; id <= BTN_NEXT; ++id) {
        m_aButtons[id].enabled = enabled[id];
        DrawButton(id);
    }
}

void CYomiScene::ReadingButtons() {
    for (int id = BTN_PLAY; id <= BTN_NEXT; ++id) {
        m_aButtons[id].enabled = id == BTN_PLAY ? 0 : 1;
        DrawButton(id);
    }
}

void CYomiScene::NewOrder() {
    m_reading.m_nPos = 0;
    ShowCounters(0);
    m_reading.InitOrder();
    // Starts at 1 to leave slot 0 out; the opening poem is not part of the shuffle.
    ShuffleRange(m_reading.m_aReadOrder, 1, kLastPosition);
}

// A line's index equals its position, with the opening poem at 0, so a clicked row can go to
// ChooseLine unconverted.
std::vector<CString> CYomiScene::OrderLines() const {
    std::vector<CString> lines;
    lines.push_back(ListLineOf(CString(PoemTable[0].upperVerse)));
    for (int pos = 1; pos <= kLastPosition; ++pos)
        lines.push_back(ListLineOf(CString(PoemTable[m_reading.m_aReadOrder[pos]].upperVerse)));
    return lines;
}

// The first counter includes the opening poem: position 0 shows 1 and 101, position 100 shows 101
// and 1.
void CYomiScene::ShowCounters(int pos) {
    m_nOpponentCount = pos + 1;
    m_nPlayerCount = 101 - pos;
    DrawCounters();
}

void CYomiScene::ShowListAt(int pos) { m_list.ShowPosition(pos, pos); }

void CYomiScene::DrawPoemPanel() {
    DrawResourceBitmap(IDB_TEXT_PANEL, m_rcPoemPanel.left, m_rcPoemPanel.top, 0, 0, 0, 0);
}

void CYomiScene::DrawPoemTextWrapped(const CString& text, int size) {
    // Repainting the panel wipes the text drawn before.
    DrawPoemPanel();
    CFont font;
    font.CreatePointFont(size, "ＭＳ 明朝");
    DrawTextWrapped(&m_rcPoemText, text, kPoemTextColour, &font);
}

void CYomiScene::DrawPoemTextCentered(const CString& text, int size) {
    DrawPoemPanel();
    CFont font;
    font.CreatePointFont(size, "ＭＳ 明朝");
    DrawTextCentered(&m_rcPoemText, text, kPoemTextColour, &font);
}

CString CYomiScene::InstructionText() {
    CString text;
    for (size_t i = 0; i < sizeof kInstructions / sizeof kInstructions[0]; ++i) {
        if (i) text += "\r\n";
        text += kInstructions[i];
    }
    return text;
}

void CYomiScene::DrawInstructions() { DrawPoemTextWrapped(InstructionText(), kInstructionSize); }

// ---------------------------------------------------------------------------
// The UI thread's slots

void CYomiScene::OnModeMouseDown(UINT, int x, int y) { m_list.OnMouseDown(x, y); }

void CYomiScene::OnMouseUp(UINT, int x, int y) {
    // While the reading of the last line chosen is being stopped, further
    // clicks on the lines wait; the scroll bar still answers.
    const bool busy = m_nListChoice >= 0 || m_bAborting;
    // A release that ends a drag has to reach the list even over the rows, or the list would never
    // learn that the drag is over.
    if (busy && !m_list.IsDragging() && ::PtInRect(&CListPanel::kRows, POINT{x + 2, y})) return;
    const int row = m_list.OnMouseUp(x, y);
    if (row >= 0) m_nListChoice = row;
}

void CYomiScene::OnMouseMove(UINT, int x, int y) { m_list.OnMouseMove(x, y); }

void CYomiScene::OnTimer(UINT id) {
    if (m_list.OnTimer(id)) return;
    // A flag and not a count: several ticks before the next poll lead to one DriveReading.
    if (id == kReadingTimer) m_bTick = 1;
}

BOOL CYomiScene::ModeWantsHandCursor(int x, int y) { return m_list.WantsHandCursor(x, y); }

int CYomiScene::ModePollInput(int, int) {
    TakeListChoice();
    // Reads and clears in one step, so a tick raised by the UI thread in between is not lost. The
    // clicked line is taken first, so Tick sees the state after it.
    if (m_bTick.exchange(0)) DriveReading();
    // TakeAutoDue answers true once for a due step, so one step gives one kAutoStep, which Act
    // treats like PLAY.
    return m_reading.TakeAutoDue() ? kAutoStep : 0;
}

// The caller owns the new scene.
CScene* CreateYomiScene(CGameHost* host) { return new CYomiScene(host); }
