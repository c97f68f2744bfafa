/*
 * Runs the memorisation screen: Run builds it, then waits for commands and acts on them until the
 * quit button ends the loop. Mouse, key and timer slots come in on the UI thread; keys leave
 * requests in atomic flags, which PollInput hands back as commands. Rectangles, list rows and the
 * 決字変化 state are shared between the threads and guarded by m_mutex. The kind held in m_nKind
 * decides what a click or key means, so it is switched with care around each rebuild of the
 * screen.
 */
#include "learning/AnkiScene.h"

#include <cstring>

#include "game/GameIds.h"
#include "game/GameOptions.h"
#include "game/PoemTable.h"
#include "game/SharedImages.h"
#include "image/ImageCache.h"
#include "learning/LearningTexts.h"
#include "platform/gdi/Rect.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Wnd.h"
#include "res/AssetIds.h"

namespace {

// The deck: the faces sheet, no field sheet, the back.
const int kNoSheet = 0;
const COLORREF kKeyColour = RGB(255, 0, 255);

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
// Palette indices and shapes.
const int kFrameColour = 9;
const int kLabelColour = 4;
const int kShapeOutline = 1;

const int kPressMs = 200;
const int kOpeningWaitMs = 1000;
const int kGuideTextSize = 105;
const int kDetailTextSize = 100;

const RECT kTestMessage{210, 20, 600, 270};
const RECT kLearningMessage{370, 20, 770, 270};
const RECT kListPanelArea{30, 20, 730, 270};
const POINT kPlatePos{90, 290};
const POINT kAnswerFramePos{340, 290};
const RECT kAnswerBox{353, 306, 353 + 176, 306 + 16};
const POINT kReadCardPos{338, 40};
const RECT kField{0, 0, 800, 600};

const char kMincho[] = "ＭＳ 明朝";

RECT Inset(const RECT& r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// Right and bottom are outside, as usual for a RECT.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Sizes in tenths of a point, as at 96 pixels per inch whatever the screen says.
void CreateScaledFont(CFont& font, int size, const char* face) {
    // CreatePointFont scales by the screen's own resolution, and the factor 96 / dpi cancels that.
    // Size 105 at 120 dpi becomes 84, which is 14 pixels high, the same as 105 at 96 dpi. With no
    // screen DC the size passes unchanged.
    HDC screen = ::GetDC(nullptr);
    int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    font.CreatePointFont(MulDiv(size, 96, dpi > 0 ? dpi : 96), face);
}

}  // namespace

// The voice hooks capture this and call back into the scene, so the voice thread must have ended
// before the scene is destroyed.
CAnkiScene::CAnkiScene(CGameHost* host)
    : CScene(host),
      CCardDeck(this, SHARED_CARD_FACES, kNoSheet, SHARED_CARD_BACK, 100, 140),
      m_list(this),
      m_voice(CVoiceThread::Hooks{
          // Voices load where the deck's reader loads its own.
          [this](CSound& sound, const CString& name) { ReaderLoadVoice(&sound, name); },
          [this] { PlaySound(SOUND_VOICE_CUE, PLAY_ONCE); }}) {
    InitAnkiButtons(m_aButtons);
    m_rcListPanel = kListPanelArea;
    m_aRowPoem.reserve(CListPanel::kCapacity);
}

CAnkiScene::~CAnkiScene() {
    // The voice thread reaches the host through this scene: it ends first.
    m_voice.Quit();
    m_list.Hide();
    StopReader();
}

// ---------------------------------------------------------------------------
// Run

void CAnkiScene::Run() {
    OpenScreen();
    StartMode();
    for (;;) {
        // Zero means no question is waiting, which works because poems are numbered from 1. The
        // number is cleared after PresentQuestion returns, so it can still be read while the
        // question is being put up.
        if (m_nPendingPoem.load() != 0) {
            PresentQuestion();
            m_nPendingPoem = 0;
        }
        int command = WaitInput(GROUP_EVERY, 0);
        if (!HandleCommand(command)) break;
    }
    Quit();
}

void CAnkiScene::OpenScreen() {
    FreeSavedUnder();
    ClearHitRegions();
    StopSound(SOUND_ALL);
    // From here until Quit, OnMusicChanged may start or stop the music.
    m_bActive = 1;
    if (m_pHost && m_pHost->Options().Get(OPTION_MUSIC)) PlaySound(SOUND_MODE_MUSIC, PLAY_LOOPED);

    LoadBackground(IDB_FIELD_TILE);
    DrawResourceBitmap(IDR_IMG_RIGHT_PANEL, 800, 0, 0, 0, 0, 0);
    RestoreBackgroundRect(&kField);
    DrawShapeWH(0, 0, 799, 599, kFrameColour, kShapeOutline);
    DrawText12(835, 102, "正解", kLabelColour);
    DrawText12(919, 102, "不正解", kLabelColour);
    DrawText12(865, 122, "回", kLabelColour);
    DrawText12(949, 122, "回", kLabelColour);
    DrawText12(857, 448, "和歌の暗記", kLabelColour);
    DrawText9(kMakerNoticeX, kMakerNoticeY, kMakerNotice, kLabelColour);
}

void CAnkiScene::StartMode() {
    ResetGame();
    DrawCounters();
    StartReader();
    // Started here, after the reader, and ended by Quit, OnStop or the destructor, whichever comes
    // first.
    m_voice.Start();
    SetIntervals(2000, 1000);
    SetCardPosition(kReadCardPos.x, kReadCardPos.y, kWhite, 1);
    ReleaseHitRegion(0);
    FreeSavedUnder();
    Wait(kOpeningWaitMs);
    ForgetPanel();
    ResetAndShuffle();
    // Must come before ShowList, which redraws the test buttons in their current looks and lays
    // the message panel and the list on this screen.
    BuildMainScreen();
    FreeSavedUnder();
    ShowList();
}

void CAnkiScene::ResetDeck() {
    // Qualified, so the deck's own version runs and nothing of this class is entered again.
    CCardDeck::ResetGame();
    m_nQuestionIndex = 0;
    // A key pressed before the reset must not answer the first question after it, so both requests
    // are dropped.
    m_bSubmitRequest = 0;
    m_nChoiceRequest = 0;
    m_bLearningLayout = 0;
    m_bTestLayout = 0;
    m_list.Hide();
    m_bUseScoreFile = 0;
    m_nPendingPoem = 0;
    m_strScoreFilePath.Empty();
    SetKind(ANKI_KIND_LEARNING);
    HINSTANCE res = AfxGetResourceHandle();
    m_dibKeys.LoadBitmap(res, IDB_KEYS, DIB_NO_KEY);
    LoadImgResource(m_dibTestButtons, IDR_IMG_BUTTON_FACES);
    m_dibChoices.LoadBitmap(res, IDB_CHOICES, kKeyColour);
    m_dibPlate.LoadBitmap(res, IDB_PLATE_ANKI, kKeyColour);
    m_list.LoadImages();
}

// Returns FALSE for the quit button alone, which ends Run's loop; other commands, 0 included,
// return TRUE. kind is read once at the top, so a branch judges by the kind in force when the
// command arrived.
BOOL CAnkiScene::HandleCommand(int command) {
    const int kind = m_nKind.load();
    if (command >= ANKI_KEY_FIRST && command <= ANKI_KEY_LAST_KANA) {
        PressButton(command);
        InsertKana(command);
    } else if (command == ANKI_KEY_BACKSPACE) {
        // The edit is passed in to run while the key is still drawn pressed. The text is read
        // again from the box, since it may also have been typed there, and an empty answer is left
        // alone.
        PressButton(command, [this] {
            m_strAnswer = GetAnswerText();
            if (!m_strAnswer.IsEmpty()) AnswerBackspace();
        });
    } else if (command == ANKI_KEY_CLEAR) {
        PressButton(command, [this] {
            m_strAnswer = GetAnswerText();
            if (!m_strAnswer.IsEmpty()) {
                m_strAnswer.Empty();
                SetAnswerText(m_strAnswer);
            }
        });
    } else if (command >= ANKI_CHOICE_A && command <= ANKI_CHOICE_C) {
        // Only the buttons of an open three-choice question are pressed.
        if (!m_bChoicesShown.load()) return TRUE;
        PressButton(command);
        // The button is already drawn released here; this second wait keeps it so for 200 ms
        // before the answer is judged.
        Wait(kPressMs);
        if (kind != ANKI_KIND_LEARNING) JudgeCommand(command);
    } else if (command == ANKI_NEXT_QUESTION) {
        PressButton(command);
        // Outside a test the button moves but judges nothing.
        if (IsTestKind(kind)) JudgeCommand(command);
    } else if (command >= ANKI_TEST_IN_ORDER && command <= ANKI_TEST_KIMARIJI) {
        StartTest(command);
    } else if (command == ANKI_KIMARI_CHANGE) {
        // Voice and reading stop first, so neither goes on into the new view.
        m_voice.Stop();
        AbortReading(1);
        ClearChoiceButtons();
        PressButton(command);
        ShowKimariChange();
    } else if (command == ANKI_LEARNING) {
        if (kind != ANKI_KIND_LEARNING) SaveStats();
        m_voice.Stop();
        AbortReading(1);
        ClearChoiceButtons();
        ShowList();
    } else if (command == ANKI_BACK) {
        PressButton(command);
        ShowLearningView();
    } else if (command == ANKI_QUIT) {
        m_voice.Stop();
        PressButton(command);
        return FALSE;
    } else if (command > 0 && command < ANKI_BUTTON_COUNT) {
        // Ids with no action of their own, such as 53, end here. A blank one has no sprite, so the
        // press shows nothing.
        PressButton(command);
    }
    return TRUE;
}

// Shows the button pressed for 200 ms, runs between, then shows it released. id must lie within
// the table, as it is used before DrawButton checks it. The button always ends enabled, so a
// button that has to stay down, like the one for the learning view, is set by its own code.
template <class Action>
void CAnkiScene::PressButton(int id, Action between) {
    m_aButtons[id].enabled = 0;
    DrawButton(id);
    Wait(kPressMs);
    between();
    m_aButtons[id].enabled = 1;
    DrawButton(id);
}

void CAnkiScene::PressButton(int id) {
    PressButton(id, [] {});
}

void CAnkiScene::InsertKana(int key) {
    try {
        // The length is checked before the insert, on the text now in the box. At 21 bytes a kana
        // is still taken and makes 23; at 22 it is refused.
        m_strAnswer = GetAnswerText();
        if (KeyboardAccepts(m_strAnswer)) InsertAnswerText(AnkiKeyLabels[key]);
    } catch (const CSceneStop&) {
        // This exception has to get out of Run's loop. Caught with the rest below, it would leave
        // the scene running after it was told to stop.
        throw;
    } catch (...) {
        // A key that fails to reach the box is lost; the loop goes on.
    }
}

void CAnkiScene::Quit() {
    StopSound(SOUND_ALL);
    m_bActive = 0;
    HideAnswerBox();
    {
        // The lock ends with this block, before the voice thread is joined: a thread waiting for
        // m_mutex could not finish while it was held here.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_list.Clear();
        m_aRowPoem.clear();
    }
    RemoveHitRegionsByGroup(GROUP_EVERY);
    StopReader();
    // Joined, not waited on by a flag: the thread may have ended by itself.
    m_voice.Quit();
    FreeSavedUnder();
}

// ---------------------------------------------------------------------------
// The screen

void CAnkiScene::BuildMainScreen() {
    // 90 back in its place after the 決字変化 view.
    SceneButton mainLayout[ANKI_BUTTON_COUNT];
    // The fresh layout goes into a local table and just the quit entry is taken from it. Filling
    // m_aButtons directly would lose the pressed looks it holds.
    InitAnkiButtons(mainLayout);
    SceneButton& quit = m_aButtons[ANKI_QUIT];
    quit = mainLayout[ANKI_QUIT];

    // Draws a button and registers its region under the same id, which is how a click comes back
    // as a command. Old regions are not removed here, so callers clear them first, as OpenScreen
    // and ShowLearningView do.
    auto offer = [this](int id) {
        const SceneButton& b = m_aButtons[id];
        DrawButton(id);
        // The blank keys are neither drawn nor clickable.
        if (b.label[0] != '\0') AddHitRegion(b.left, b.top, b.right - b.left, b.bottom - b.top, id, GROUP_EVERY);
    };
    for (int id = ANKI_KEY_FIRST; id <= ANKI_KEY_LAST; ++id) {
        m_aButtons[id].enabled = 1;
        offer(id);
    }
    offer(ANKI_NEXT_QUESTION);
    DrawDib(&m_dibPlate, kPlatePos.x, kPlatePos.y, 0, 0, 0, 0);
    for (int id : {ANKI_TEST_IN_ORDER, ANKI_TEST_THREE_CHOICE, ANKI_TEST_ONE_KANA, ANKI_TEST_THREE_KANA,
                   ANKI_TEST_SEVEN_KANA, ANKI_TEST_KIMARIJI, ANKI_LEARNING, ANKI_KIMARI_CHANGE, ANKI_QUIT})
        offer(id);
    DrawResourceBitmap(IDB_ANSWER_FRAME, kAnswerFramePos.x, kAnswerFramePos.y, 0, 0, 0, 0);
    m_strAnswer.Empty();
}

CDib* CAnkiScene::Sheet(int sheet) {
    switch (sheet) {
    case ANKI_SHEET_KEYS: return &m_dibKeys;
    case ANKI_SHEET_TEST_BUTTONS: return &m_dibTestButtons;
    case ANKI_SHEET_CHOICES: return &m_dibChoices;
    default: return nullptr;
    }
}

void CAnkiScene::DrawButton(int id) {
    if (id < 0 || id >= ANKI_BUTTON_COUNT) return;
    const SceneButton& b = m_aButtons[id];
    // The sprite's size comes from the sheet and not from the button's rectangle, which is a pixel
    // smaller for the keys.
    ButtonSprite s = ChooseButtonSprite(b);
    CDib* sheet = Sheet(s.sheet);
    if (!sheet) return;
    DrawDib(sheet, b.left, b.top, s.width, s.height, s.srcX, s.srcY);
    if (s.hasLabel) DrawText12(s.labelX, s.labelY, b.label, s.labelColour);
}

void CAnkiScene::SetLayout(int id) {
    if (id >= ANKI_TEST_IN_ORDER && id <= ANKI_TEST_KIMARIJI) {
        // The old rectangles are copied out under the lock before the new ones replace them, as
        // they are what has to be restored. Drawing happens after the lock is released.
        RECT message, panel;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            message = m_rcMessage;
            panel = m_rcListPanel;
            m_rcMessage = kTestMessage;
            m_rcText = Inset(m_rcMessage, 30);
        }
        // exchange reads and clears the flag in one step, so the other layout's panel is wiped
        // once, and only if it was up.
        if (m_bLearningLayout.exchange(0)) RestoreBackgroundRect(&message);
        // The list area, x 30 to 730, covers the test panel at 210 to 600. It must therefore be
        // restored before the panel is drawn, or the panel would be erased again.
        if (m_list.IsShown()) {
            m_list.Hide();
            RestoreBackgroundRect(&panel);
        }
        DrawResourceBitmap(IDB_TEXT_PANEL, kTestMessage.left, kTestMessage.top, 0, 0, 0, 0);
        m_bTestLayout = 1;
    } else if (id == ANKI_LEARNING || id == ANKI_RESULTS_LAYOUT) {
        RECT message;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            message = m_rcMessage;
            m_rcMessage = kLearningMessage;
            m_rcText = Inset(m_rcMessage, 30);
        }
        if (m_bTestLayout.exchange(0)) RestoreBackgroundRect(&message);
        DrawResourceBitmap(IDB_TEXT_PANEL, kLearningMessage.left, kLearningMessage.top, 0, 0, 0, 0);
        m_bLearningLayout = 1;
        m_list.Show();
    } else {
        // An unknown id changes nothing; in particular the answer being typed is kept.
        return;
    }
    m_strAnswer.Empty();
    SetAnswerText(m_strAnswer);
    MoveAnswerBox(kAnswerBox.left, kAnswerBox.top, Width(kAnswerBox), Height(kAnswerBox));
}

void CAnkiScene::DrawMessageText(const CString& text, int size) { DrawTextArea(text, size, FALSE); }

void CAnkiScene::DrawQuestionText(const CString& text, int size) { DrawTextArea(text, size, TRUE); }

void CAnkiScene::DrawTextArea(const CString& text, int size, BOOL centred) {
    RECT area = TextRect();
    // White first, or a shorter text would leave the end of the last one showing.
    FillColorRect(area.left, area.top, Width(area), Height(area), kWhite);
    CFont font;
    CreateScaledFont(font, size, kMincho);
    if (centred)
        DrawTextCentered(&area, text, kBlack, &font);
    else
        DrawTextWrapped(&area, text, kBlack, &font);
}

void CAnkiScene::ClearTextArea() {
    RECT m;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m = m_rcMessage;
    }
    // Reaches beyond the text rectangle. In the test layout it clears y 40 to 253 while the text
    // has 50 to 240, so marks drawn just above or below the text go as well.
    FillColorRect(m.left + 30, m.top + 20, Width(m) - 60, Height(m) - 37, kWhite);
}

void CAnkiScene::ClearChoiceButtons() {
    // Cleared before the regions go, so a click or key that comes in meanwhile is already refused.
    m_bChoicesShown = 0;
    for (int code = ANKI_CHOICE_A; code <= ANKI_CHOICE_C; ++code) RemoveHitRegionsByCode(code);
    ClearTextArea();
}

RECT CAnkiScene::TextRect() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_rcText;
}

RECT CAnkiScene::SpeakerRect() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_rcSpeaker;
}

// ---------------------------------------------------------------------------
// The learning view

void CAnkiScene::ShowLearningView() {
    // Out of the 決字変化 view at once, so that a late click there draws no grid
    // over the screen being rebuilt.
    SetKind(ANKI_KIND_LEARNING);
    // BuildMainScreen registers its regions anew, so the old ones, those of the 決字変化 view among
    // them, are removed first.
    RemoveHitRegionsByGroup(GROUP_EVERY);
    RestoreBackgroundRect(&kField);
    // The looks follow the state: 学習 is current again.
    for (int id = ANKI_TEST_IN_ORDER; id <= ANKI_TEST_KIMARIJI; ++id) m_aButtons[id].enabled = 1;
    m_aButtons[ANKI_LEARNING].enabled = 0;
    BuildMainScreen();
    FreeSavedUnder();
    ShowList();
}

void CAnkiScene::ShowList() {
    m_aButtons[ANKI_LEARNING].enabled = 0;
    DrawButton(ANKI_LEARNING);
    for (int id = ANKI_TEST_IN_ORDER; id <= ANKI_TEST_KIMARIJI; ++id) {
        m_aButtons[id].enabled = 1;
        DrawButton(id);
    }
    FillLearningList();
    SetLayout(ANKI_LEARNING);
    DrawMessageText(AnkiGuideText, kGuideTextSize);
    // Set after the rows are filled and the list is up, so that when coming from a test, a click
    // on a row is not taken as one of the learning view too early.
    SetKind(ANKI_KIND_LEARNING);
}

void CAnkiScene::FillLearningList() {
    // Held over both containers, because a row number is valid in m_aRowPoem only while the two
    // have the same rows. OnListRow takes the same lock on the UI thread.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_list.Clear();
    m_aRowPoem.clear();
    // Row r is poem r + 1.
    for (int poem = 1; poem <= POEM_COUNT; ++poem) {
        m_list.Add(ListEntryText(CString(PoemTable[poem].upperVerse)));
        m_aRowPoem.push_back(poem);
    }
}

// index counts from 0, one less than the poem number, and a value outside the range draws nothing.
void CAnkiScene::ShowPoemDetail(int index) {
    if (index < 0 || index >= POEM_COUNT) return;
    RECT text;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        text = m_rcText;
        // Kept for SpeakerClick and the hand cursor. In the learning layout the text is 400, 50 to
        // 740, 240, which puts the speaker at 710, 220 to 730, 240.
        m_rcSpeaker = RECT{text.right - 30, text.top + 170, text.right - 10, text.top + 190};
    }
    FillColorRect(text.left, text.top, Width(text), Height(text), kWhite);
    DrawResourceBitmap(IDB_SPEAKER, text.right - 30, text.top + 170, 0, 0, 0, 0);
    CFont font;
    CreateScaledFont(font, kDetailTextSize, kMincho);
    DrawTextWrapped(&text, PoemDetailText(index), kBlack, &font);
}

void CAnkiScene::OnListRow(int row) {
    int poem = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (row >= 0 && row < static_cast<int>(m_aRowPoem.size())) poem = m_aRowPoem[row];
    }
    // A row without a poem leaves the 0 set above and ends here.
    if (poem < 1 || poem > POEM_COUNT) return;
    const int kind = m_nKind.load();
    if (kind == ANKI_KIND_LEARNING) {
        ShowPoemDetail(poem - 1);
        if (m_pHost && m_pHost->Options().Get(OPTION_SPEEK))
            m_voice.Play(poem);
        else
            m_voice.Stop();
    } else if (kind == ANKI_KIND_RESULTS) {
        ShowPoemDetail(poem - 1);
    }
}

void CAnkiScene::SpeakerClick(int x, int y) {
    if (m_nKind.load() != ANKI_KIND_LEARNING || !m_list.IsShown()) return;
    // The 2 moves the sensitive area two pixels left of the picture: with the speaker at 710 to
    // 730, x from 708 to 727 counts. WantsHandCursor uses the same shift, and the two have to
    // agree.
    if (!Inside(SpeakerRect(), x + 2, y)) return;
    int row = m_list.Current();
    int poem = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (row >= 0 && row < static_cast<int>(m_aRowPoem.size())) poem = m_aRowPoem[row];
    }
    // Whatever the voice option says.
    if (poem >= 1 && poem <= POEM_COUNT) m_voice.Play(poem);
}

// ---------------------------------------------------------------------------
// Slots (UI thread)

void CAnkiScene::OnMouseDown(UINT, int x, int y) { m_list.OnMouseDown(x, y); }

void CAnkiScene::OnMouseMove(UINT, int x, int y) { m_list.OnMouseMove(x, y); }

void CAnkiScene::OnMouseUp(UINT, int x, int y) {
    // The end of a drag goes to the list before anything else looks at it; otherwise letting go of
    // the list could also count as a click on what lies below.
    if (m_list.IsDragging()) {
        m_list.OnMouseUp(x, y);
        return;
    }
    if (m_nKind.load() == ANKI_KIND_KIMARI_CHANGE) {
        KimariClick(x, y);
        return;
    }
    int row = m_list.OnMouseUp(x, y);
    // A negative row means that no row was clicked. The speaker is tested in either case.
    if (row >= 0) OnListRow(row);
    SpeakerClick(x, y);
}

void CAnkiScene::OnTimer(UINT id) { m_list.OnTimer(id); }

BOOL CAnkiScene::WantsHandCursor(int x, int y) {
    // The tests below mirror OnMouseUp, so the hand shows where a click would do something.
    if (m_list.IsDragging()) return TRUE;
    if (m_nKind.load() == ANKI_KIND_KIMARI_CHANGE) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_kimari.HitTest(x, y) >= 0;
    }
    if (!m_list.IsShown()) return FALSE;
    if (m_list.WantsHandCursor(x, y)) return TRUE;
    return m_nKind.load() == ANKI_KIND_LEARNING && m_list.Current() >= 0 && m_list.Current() < POEM_COUNT &&
           Inside(SpeakerRect(), x + 2, y);
}

void CAnkiScene::OnKeyDown(UINT vk, UINT, LPARAM) {
    const int kind = m_nKind.load();
    if (kind == ANKI_KIND_LEARNING) return;
    // Keys choose only while the three buttons are up and a question is open. The request is a
    // single value, so of two quick keys the later one wins. Letter keys arrive as upper-case
    // codes whatever the shift state.
    if (kind == ANKI_KIND_THREE_CHOICE && m_bChoicesShown.load() && AnswerHasQuestion()) {
        switch (vk) {
        case '1': case 'A': case VK_NUMPAD1: m_nChoiceRequest = ANKI_CHOICE_A; break;
        case '2': case 'B': case VK_NUMPAD2: m_nChoiceRequest = ANKI_CHOICE_B; break;
        case '3': case 'C': case VK_NUMPAD3: m_nChoiceRequest = ANKI_CHOICE_C; break;
        default: break;
        }
    }
    // Not in the 決字変化 view, where 次の問題へ is not on screen to be pressed.
    if (vk == VK_RETURN && kind != ANKI_KIND_KIMARI_CHANGE) m_bSubmitRequest = 1;
}

void CAnkiScene::OnAppMessage() {
    // The UI thread works on its own copy of the answer.
    CString answer = GetAnswerText();
    NormalizeAnswerText();
    const int kind = m_nKind.load();
    // Three-choice questions are answered by button, so typed text is not judged there.
    if (kind == ANKI_KIND_THREE_CHOICE || !IsTestKind(kind) || !AnswerHasQuestion()) return;
    // A correct answer submits itself; it takes the same path as Enter.
    if (CheckAnswer(answer)) m_bSubmitRequest = 1;
}

BOOL CAnkiScene::AnswerHasQuestion() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int index = m_nQuestionIndex.load();
    // Checks the index against the number of questions and against the 100 slots before
    // m_aQuestions is read.
    if (index < 0 || index >= m_nQuestionCount.load() || index >= 100) return FALSE;
    const int poem = m_aQuestions[index];
    return poem >= 1 && poem <= POEM_COUNT;
}

void CAnkiScene::OnStop() {
    // A test broken off by the stop still has its results saved, while the state they come from is
    // intact.
    if (IsTestKind(m_nKind.load())) SaveStats();
    StopReader();
    m_voice.Quit();
    m_list.Hide();
    HideAnswerBox();
}

int CAnkiScene::PollInput(int, int) {
    // exchange takes the request and clears it in one step, so a key counts once and one pressed
    // in between is not lost. A submit goes first and leaves a choice for the next call; 0 means
    // there is no input.
    if (m_bSubmitRequest.exchange(0)) return ANKI_NEXT_QUESTION;
    return m_nChoiceRequest.exchange(0);
}

void CAnkiScene::OnMusicChanged(BOOL on) {
    // Before the screen opens and after Quit the option must not start any music.
    if (!m_bActive.load()) return;
    if (on)
        PlaySound(SOUND_MODE_MUSIC, PLAY_LOOPED);
    else
        StopSound(SOUND_ALL);
}

// ---------------------------------------------------------------------------
// The 決字変化 view

namespace {

const RECT kKimariMessage{10, 10, 790, 590};
const char kGothic[] = "ＭＳ ゴシック";
const char kKimariTitle[] = "決まり字の変化";
const char kKimariExplanation[] =
    "決まり字とは、読み手が歌のどの字までを読み上げたら取り札が決まるかという字の事で、"
    "ゲームが進むにつれ決まり字は変化していきます。";
const char kKimariInstruction[] = "チェックを外して行くと、決まり字の変化を見ることが出来ます。";
const COLORREF kInPlayColour = RGB(255, 0, 0);
const COLORREF kOutOfPlayColour = RGB(128, 128, 128);

// The frame picture's nine pieces over the whole field: destination offsets
// from the left/top or right/bottom edge, size and source.
struct FramePiece {
    int dx;
    bool fromRight;
    int dy;
    bool fromBottom;
    int w, h, sx, sy;
};
// Offsets are taken from the 10, 10 to 790, 590 panel. The right column starts at 790 - 120 = 670
// while the middle one reaches 680, and the bottom row starts at 370 while the middle one reaches
// 430. Later pieces cover these overlaps, so the order matters.
const FramePiece kFramePieces[9] = {
    {0, false, 0, false, 370, 220, 0, 0},        {370, false, 0, false, 300, 220, 30, 0},
    {120, true, 0, false, 120, 220, 280, 0},     {0, false, 220, false, 370, 200, 0, 30},
    {370, false, 220, false, 300, 200, 30, 30},  {120, true, 220, false, 120, 200, 280, 30},
    {0, false, 220, true, 370, 220, 0, 30},      {370, false, 220, true, 300, 220, 30, 30},
    {120, true, 220, true, 120, 220, 280, 30},
};

}  // namespace

CKimariChange CAnkiScene::KimariState() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Returns a copy made under the lock, so the caller can read it without holding m_mutex.
    return m_kimari;
}

void CAnkiScene::DrawKimariFrame() {
    CDib frame(AfxGetResourceHandle(), IDB_TEXT_PANEL, DIB_NO_KEY);
    const RECT& m = kKimariMessage;
    for (const FramePiece& p : kFramePieces) {
        int x = p.fromRight ? m.right - p.dx : m.left + p.dx;
        int y = p.fromBottom ? m.bottom - p.dy : m.top + p.dy;
        DrawDib(&frame, x, y, p.w, p.h, p.sx, p.sy);
    }
    CFont title, small;
    CreateScaledFont(title, 240, kGothic);
    CreateScaledFont(small, 90, kGothic);
    const RECT titleRect{40, 36, 300, 100};
    const RECT explanationRect{270, 36, 550, 100};
    const RECT instructionRect{60, 78, 600, 100};
    DrawTextWrapped(&titleRect, kKimariTitle, kBlack, &title);
    DrawTextWrapped(&explanationRect, kKimariExplanation, kBlack, &small);
    DrawTextWrapped(&instructionRect, kKimariInstruction, kBlack, &small);
}

void CAnkiScene::ShowKimariChange() {
    HideAnswerBox();
    RemoveHitRegionsByGroup(GROUP_EVERY);
    RestoreBackgroundRect(&kField);
    m_list.Hide();
    // Neither message panel is on screen any more, and the flags must say so, or the next
    // SetLayout would restore this view's rectangle as if it were one.
    m_bLearningLayout = 0;
    m_bTestLayout = 0;
    HINSTANCE res = AfxGetResourceHandle();
    m_dibCheckOn.LoadBitmap(res, IDB_CHECK_ON, DIB_NO_KEY);
    m_dibCheckOff.LoadBitmap(res, IDB_CHECK_OFF, DIB_NO_KEY);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_rcMessage = kKimariMessage;
        // Gives 50, 94 to 760, 570, the area of the grid. The check rectangles are placed from it,
        // so clicks can be tested in screen coordinates.
        m_rcText = RECT{kKimariMessage.left + 40, kKimariMessage.top + 84, kKimariMessage.right - 30,
                        kKimariMessage.bottom - 20};
        m_kimari.Reset();
        m_kimari.PlaceCheckRects(m_rcText);
    }
    DrawKimariFrame();
    DrawKimariChange();
    // Moves the quit button in the shared table; BuildMainScreen puts it back on the way out.
    PlaceKimariChangeButtons(m_aButtons);
    for (int id : {ANKI_QUIT, ANKI_BACK}) {
        const SceneButton& b = m_aButtons[id];
        DrawButton(id);
        AddHitRegion(b.left, b.top, b.right - b.left, b.bottom - b.top, id, GROUP_EVERY);
    }
    // Last: clicks toggle only once the state is whole.
    SetKind(ANKI_KIND_KIMARI_CHANGE);
}

void CAnkiScene::DrawKimariChange() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_kimari.Recompute();
    const RECT text = m_rcText;
    // The grid is drawn off screen and copied in one go, so a toggle does not flicker. Cells are
    // therefore relative to the grid and not to the screen.
    CDib grid(24, Width(text), Height(text), DIB_NO_KEY);
    grid.FillSolidRect(0, 0, Width(text), Height(text), kWhite);
    CFont font;
    CreateScaledFont(font, 90, kGothic);
    grid.BeginDraw();
    grid.SelectObject(&font);
    grid.SetBkMode(TRANSPARENT);
    for (int p = 0; p < CKimariChange::kCount; ++p) {
        const POINT cell = CKimariChange::CellOrigin(p);
        const bool inPlay = m_kimari.m_aKimariInPlay[p] != 0;
        CDib& box = inPlay ? m_dibCheckOn : m_dibCheckOff;
        if (box.IsValid()) grid.DrawFrom(&box, cell.x, cell.y, 0, 0, 0, 0, SRCCOPY);
        // Set anew for each cell, as the loop below may have left the colour black.
        grid.SetTextColor(inPlay ? kInPlayColour : kOutOfPlayColour);
        const int poem = m_kimari.m_aKimariOrder[p];
        // A slot without a valid poem keeps its check box and gets no text.
        if (poem < 1 || poem > POEM_COUNT) continue;
        const char* kana = PoemTable[poem].upperKana;
        const int length = static_cast<int>(std::strlen(kana));
        // A kana takes two bytes, and the test on 2 * i + 1 makes sure that both are there: a
        // length of 5 gives two kana and ignores the odd byte.
        for (int i = 0; i < CKimariChange::kShownKana && 2 * i + 1 < length; ++i) {
            // With a length of 3 the first two kana are red, and the third and those after it
            // black. Poems out of play stay grey throughout.
            if (inPlay && i + 1 == m_kimari.m_aKimariLength[p]) grid.SetTextColor(kBlack);
            RECT r{cell.x + 20 + 12 * i, cell.y, cell.x + 31 + 12 * i, cell.y + 11};
            grid.DrawText(kana + 2 * i, 2, &r, DT_SINGLELINE | DT_NOCLIP);
        }
    }
    grid.EndDraw();
    DrawDib(&grid, text.left, text.top, 0, 0, 0, 0);
}

void CAnkiScene::KimariClick(int x, int y) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // A click that toggles nothing leaves here without redrawing the grid.
        if (!m_kimari.Toggle(m_kimari.HitTest(x, y))) return;
    }
    DrawKimariChange();
}

CScene* CreateAnkiScene(CGameHost* host) { return new CAnkiScene(host); }
