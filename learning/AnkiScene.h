// CAnkiScene: the mode 和歌の暗記. One screen with the learning view (the list
// of the hundred poems and a poem's detail, read aloud by the voice thread),
// the on-screen kana keyboard and the answer box, the six test buttons and the
// 決字変化 view. Run is the mode as a script: open the screen, then take the
// commands of the buttons until 終了.
//
// Threads: Run and the commands on the game thread; the mouse, key, timer and
// answer-box slots on the UI thread; the voice thread of its own; the deck's
// reader thread. They share atomics and the scene mutex, which guards the
// list rows' poems, the text areas and the 決字変化 state. The mutex is never
// held over a call that waits for the UI thread (the answer box).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "game/CardDeck.h"
#include "game/ListPanel.h"
#include "game/Scene.h"
#include "image/Dib.h"
#include "learning/AnkiButtons.h"
#include "learning/AnkiStats.h"
#include "learning/KimariChange.h"
#include "learning/VoiceThread.h"

// The scene's state.
enum AnkiKind : int {
    ANKI_KIND_TEST_IN_ORDER = 0,  // 0..5: the tests, kind = button - 80
    ANKI_KIND_THREE_CHOICE = 1,
    ANKI_KIND_ONE_KANA = 2,
    ANKI_KIND_THREE_KANA = 3,
    ANKI_KIND_SEVEN_KANA = 4,
    ANKI_KIND_KIMARIJI = 5,
    ANKI_KIND_LEARNING = 6,
    ANKI_KIND_KIMARI_CHANGE = 7,
    ANKI_KIND_RESULTS = 8,
};

inline bool IsTestKind(int kind) { return kind >= ANKI_KIND_TEST_IN_ORDER && kind <= ANKI_KIND_KIMARIJI; }

class CAnkiScene : public CScene, public CCardDeck {
public:
    explicit CAnkiScene(CGameHost* host);
    ~CAnkiScene() override;

    // Scene slots.
    void Run() override;
    void OnMouseDown(UINT flags, int x, int y) override;
    void OnMouseUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnKeyDown(UINT vk, UINT repeat, LPARAM lParam) override;
    void OnAppMessage() override;
    void OnTimer(UINT id) override;
    BOOL WantsHandCursor(int x, int y) override;
    void OnStop() override;
    int PollInput(int mask, int elapsedMs) override;
    void OnMusicChanged(BOOL on) override;

    // The deck's reset.
    void ResetGame() override { ResetDeck(); }
    void ResetDeck();

    // The screen.
    void BuildMainScreen();
    void DrawButton(int id);
    void SetLayout(int id);
    void DrawMessageText(const CString& text, int size);
    void DrawQuestionText(const CString& text, int size);
    void ClearChoiceButtons();
    void ClearTextArea();
    void DrawTextArea(const CString& text, int size, BOOL centred);

    // The learning view.
    void ShowLearningView();
    void ShowPoemDetail(int index);

    // The 決字変化 view.
    void ShowKimariChange();
    void DrawKimariChange();

    // For inspection.
    int Kind() const { return m_nKind.load(); }
    CListPanel& List() { return m_list; }
    CVoiceThread& Voice() { return m_voice; }
    const SceneButton& Button(int id) const { return m_aButtons[id]; }
    RECT TextRect();
    RECT SpeakerRect();
    // A copy of the 決字変化 state.
    CKimariChange KimariState();
    // The running test: its questions, where it stands and the statistics.
    int QuestionCount() const { return m_nQuestionCount.load(); }
    int QuestionIndex() const { return m_nQuestionIndex.load(); }
    int Question(int i) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return i >= 0 && i < 100 ? m_aQuestions[i] : 0;
    }
    int Choice(int i) const { return i >= 0 && i < 3 ? m_aChoices[i] : 0; }
    BOOL ChoicesShown() const { return m_bChoicesShown.load(); }
    StatTable Stats() {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_stats;
    }
    // The range the next 歌番順 test offers when its dialog is answered without
    // being shown (a script's answer).
    void SetTestRange(int from, int to) {
        m_nTestFrom = from;
        m_nTestTo = to;
    }
    // The option and path as a start dialog hands them back.
    void SetScoreFile(int use, const CString& path) {
        m_bUseScoreFile = use;
        m_strScoreFilePath = path;
    }

    // The results' summary of a test of kind with count questions, correct of
    // them right, and its size in tenths of a point. Its ten lines have to fit
    // the 190 pixels of the text area: at 14 points our mincho's 21-pixel lines
    // would need 210 and lose the last.
    static CString ResultSummary(int kind, int count, int correct);
    static constexpr int kResultTextSize = 130;

protected:
    // What the tests add. Each is called where the command loop reaches it; the
    // bodies here keep the learning view working before the tests exist.
    // Button b (80..85): start that test.
    void StartTest(int button);
    // The question of m_nPendingPoem is due.
    void PresentQuestion();
    // A judged answer: Ａ/Ｂ/Ｃ (60..62) or 次の問題へ (71), only while a test runs.
    void JudgeCommand(int command);
    // Writes the statistics where the score-file option says.
    void SaveStats();
    // The live check of a typed answer (a copy of the answer box's text).
    BOOL CheckAnswer(const CString& answer);
    // Fills m_stats from the score file or resets it, and remembers where the
    // table may be saved: only the file it came from, or a missing one.
    void LoadStats();
    void BuildQuestionList(int kind);
    void JudgeAnswer();
    void ShowThreeChoiceQuestion();
    void EndTest(int kind);
    // Every change of view goes through here: pending requests are dropped.
    void SetKind(int kind);
    int RunTestDialog(const ModalRequest& request, const std::function<int()>& open);

private:
    void OpenScreen();
    void StartMode();
    // Handles one command of the loop; FALSE for 終了.
    BOOL HandleCommand(int command);
    void Quit();
    // The pressed look around an action, as the loop shows it for a command.
    template <class Action>
    void PressButton(int id, Action between);
    void PressButton(int id);
    void InsertKana(int key);
    void FillLearningList();
    void ShowList();
    void OnListRow(int row);
    void SpeakerClick(int x, int y);
    void KimariClick(int x, int y);
    void DrawKimariFrame();
    BOOL AnswerHasQuestion();
    CDib* Sheet(int sheet);

    SceneButton m_aButtons[ANKI_BUTTON_COUNT];
    CDib m_dibKeys;
    CDib m_dibTestButtons;
    CDib m_dibChoices;
    CDib m_dibPlate;
    CDib m_dibCheckOn;
    CDib m_dibCheckOff;
    // Written only on the game thread; the UI thread works on copies.
    CString m_strAnswer;
    std::atomic<int> m_bLearningLayout{0};
    std::atomic<int> m_bTestLayout{0};
    CListPanel m_list;
    RECT m_rcListPanel{};
    RECT m_rcSpeaker{};
    // The poem behind each list row.
    std::vector<int> m_aRowPoem;
    RECT m_rcMessage{};
    RECT m_rcText{};
    std::atomic<int> m_nKind{ANKI_KIND_LEARNING};
    // Test state, filled by the tests.
    std::atomic<int> m_nQuestionCount{0};
    int m_nTestFrom = 1;
    int m_nTestTo = 20;
    int m_aChoices[3] = {};
    int m_nChosen = 0;
    int m_bUseScoreFile = 0;
    CString m_strScoreFilePath;
    int m_aQuestions[100] = {};
    // Guarded by m_mutex with m_aQuestions: the UI thread's live check reads them.
    StatTable m_stats{};
    // Where m_stats came from and may go back to; empty: nowhere.
    CString m_strStatsPath;
    std::atomic<int> m_bChoicesShown{0};
    std::atomic<int> m_nPendingPoem{0};
    std::atomic<int> m_nQuestionIndex{0};
    int m_nCorrect = 0;
    std::atomic<int> m_bActive{0};
    std::atomic<int> m_bSubmitRequest{0};
    std::atomic<int> m_nChoiceRequest{0};
    CKimariChange m_kimari;
    CVoiceThread m_voice;
    std::recursive_mutex m_mutex;
};
