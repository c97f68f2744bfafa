// The tests of the memorisation scene: starting one through its dialogs, the
// questions, the judgement with the statistics and the results view.
#include "app/VoicedKana.h"
#include "game/GameIds.h"
#include "game/PoemTable.h"
#include "learning/AnkiScene.h"
#include "learning/AnswerMatch.h"
#include "learning/LearningTexts.h"
#include "learning/TestDialogs.h"

namespace {

const POINT kDialogPlace{400, 300};
const POINT kMessagePlace{700, 250};
const int kTestQuestions = 20;
const int kAnnounceSize = 240;
const int kChoiceTextSize = 130;
const int kAnnounceMs = 1500;
const int kChoiceDelayMs = 500;
const int kChoiceButtonSize = 31;
const int kChoiceRegionWidth = 331;
// Offsets from the top of the text area. They are 34 apart, so buttons 31 high leave a gap of 3,
// and they have to match the line spacing of kChoiceFormat at kChoiceTextSize.
const int kChoiceTops[3] = {78, 112, 146};

const char* const kTestNames[6] = {"歌番順", "三択", "一文字", "三文字", "七文字", "決まり字"};

const char kInOrderStartText[] =
    "歌番順テストをはじめます。\r\n上の句を聞き、下の句先頭１文字を入力してください。\n問題は全部で%s問です。";
// Indexed by test kind. Apart from the first, the texts spell out the number of questions, so they
// must change together with kTestQuestions.
const char* const kStartTexts[6] = {
    kInOrderStartText,
    "三択テストをはじめます。\r\n上の句に続く、下の句を３つの中から選んで下さい。\n問題は全部で２０問です。",
    "下の句一文字テストをはじめます。\r\n上の句に続く、下の句先頭１文字を入力してください。\n問題は全部で２０問です。",
    "下の句三文字テストをはじめます。\r\n上の句に続く、下の句先頭３文字を入力してください。\n問題は全部で２０問です。",
    "下の句七文字テストをはじめます。\r\n上の句に続く、下の句先頭７文字を入力してください。\n問題は全部で２０問です。",
    "決まり字テストをはじめます。\r\n上の句に対する、決まり字を入力してください。\n問題は全部で２０問です。",
};
// Takes the test's name, the percentage, the question count and the right answers, in that order;
// the full-width percent sign needs no doubling.
const char kResultFormat[] =
    "\n%sテスト 結果発表！！\n\n\n今回の成績は、正解率 %d ％です。\n（ %d 問中、%d 問正解  ）\n\n\n"
    "左の結果を参考に、さらに学習を進めましょう。";
const char kChoiceFormat[] = "  第 %d 問\n\n  %s\n\n\n    %s\n\n    %s\n\n    %s";

}  // namespace

// Hands the dialog to the host together with the function that opens it; without a host that
// function runs directly. Either way the caller gets an IDOK or IDCANCEL style result.
int CAnkiScene::RunTestDialog(const ModalRequest& request, const std::function<int()>& open) {
    return m_pHost ? m_pHost->RunModal(request, open) : open();
}

// Asks first and switches after: until the start dialog is confirmed, the current kind, question
// list and statistics stay in place, and a cancel leaves through giveUp. After that the order
// matters: save the old table, load the new one, draw up the questions, then change the kind.
void CAnkiScene::StartTest(int button) {
    const int kind = button - ANKI_TEST_IN_ORDER;
    // Pressing the button of the test already running does nothing.
    if (m_nKind.load() == kind || !IsTestKind(kind)) return;
    m_aButtons[button].enabled = 0;
    DrawButton(button);
    m_voice.Stop();
    AbortReading(1);
    ClearChoiceButtons();
    auto giveUp = [&] {
        m_aButtons[button].enabled = 1;
        DrawButton(button);
    };

    CString text = kStartTexts[kind];
    if (kind == ANKI_KIND_TEST_IN_ORDER) {
        // The dialog edits local copies, so a cancelled range leaves the stored one unchanged.
        int from = m_nTestFrom, to = m_nTestTo;
        int chosen = RunTestDialog(ModalRequest{"TestRange", 0, "", kDialogPlace.x, kDialogPlace.y}, [&] {
            return SelectTestRange(kDialogPlace.x, kDialogPlace.y, from, to) ? IDOK : IDCANCEL;
        });
        if (chosen != IDOK) return giveUp();
        m_nTestFrom = from;
        m_nTestTo = to;
        // Both ends are asked, hence the + 1: 95 to 100 makes 6 questions.
        text.Format(kInOrderStartText, FormatFullWidth(m_nTestTo - m_nTestFrom + 1, 0).GetString());
    }
    int use = m_bUseScoreFile;
    CString path = m_strScoreFilePath;
    int started = RunTestDialog(ModalRequest{"TestStart", 0, text, kDialogPlace.x, kDialogPlace.y},
                           [&] { return RunTestStartDialog(text, use, path, kDialogPlace.x, kDialogPlace.y); });
    // The dialog hands back what it shows, also when cancelled; the save goes
    // only where the table was loaded from (LoadStats), so this changes no file.
    m_bUseScoreFile = use;
    m_strScoreFilePath = path;
    if (started != IDOK) return giveUp();

    // This has to come before LoadStats, which replaces both the table and the path it would be
    // saved to.
    if (m_nKind.load() != ANKI_KIND_LEARNING) SaveStats();
    for (int id : {ANKI_LEARNING, ANKI_TEST_IN_ORDER, ANKI_TEST_THREE_CHOICE, ANKI_TEST_ONE_KANA, ANKI_TEST_THREE_KANA,
                   ANKI_TEST_SEVEN_KANA, ANKI_TEST_KIMARIJI}) {
        if (id == button) continue;
        m_aButtons[id].enabled = 1;
        DrawButton(id);
    }
    SetLayout(button);
    // BuildQuestionList reads this count, so it is set beforehand.
    m_nQuestionCount = kind == ANKI_KIND_TEST_IN_ORDER ? m_nTestTo - m_nTestFrom + 1 : kTestQuestions;
    LoadStats();
    BuildQuestionList(kind);
    // Comes last, so that the new kind is not seen before its questions and statistics are ready.
    SetKind(kind);
}

// Fills m_stats and decides whether it may be saved. m_strStatsPath is emptied first and set again
// just for a valid or a missing file; while it is empty, SaveStats writes nothing and EndTest
// lists this test's answers instead of the stored rates.
void CAnkiScene::LoadStats() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_strStatsPath.Empty();
    if (!m_bUseScoreFile || m_strScoreFilePath.IsEmpty()) {
        ResetStats(m_stats);
        return;
    }
    // Something at the path that is no score file is neither read nor written.
    if (LoadStatsFile(m_strScoreFilePath, m_stats) != STATS_INVALID) m_strStatsPath = m_strScoreFilePath;
}

// Copies the table and its path under the lock and writes after releasing it, so that a slow disk
// does not hold up other users of the mutex.
void CAnkiScene::SaveStats() {
    StatTable copy;
    CString path;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_strStatsPath.IsEmpty()) return;
        copy = m_stats;
        path = m_strStatsPath;
    }
    // A failed write leaves the old file as it was.
    SaveStatsFile(path, copy);
}

// Sets the counters back and draws up the list for the kind passed in; m_nKind still holds the
// previous view's kind at this point.
void CAnkiScene::BuildQuestionList(int kind) {
    m_nCorrect = 0;
    m_nOpponentCount = 0;
    m_nPlayerCount = 0;
    DrawCounters();
    int first = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_nQuestionIndex = 0;
        BuildQuestionOrder(kind, m_nQuestionCount.load(), m_nTestFrom, m_stats, m_aQuestions);
        first = m_aQuestions[0];
    }
    // Set after the list and the index are complete, since PresentQuestion takes its poem from
    // here.
    m_nPendingPoem = first;
}

// Puts the pending poem to the player. Leftover requests and typed text are cleared first, so that
// input meant for the previous question is not judged against this one. A pending poem outside
// 1..POEM_COUNT, or a kind that is no test, shows nothing.
void CAnkiScene::PresentQuestion() {
    const int poem = m_nPendingPoem.load();
    if (poem < 1 || poem > POEM_COUNT || !IsTestKind(m_nKind.load())) return;
    m_bSubmitRequest = 0;
    m_nChoiceRequest = 0;
    m_strAnswer.Empty();
    SetAnswerText(m_strAnswer);
    if (m_nKind.load() == ANKI_KIND_THREE_CHOICE) {
        ShowThreeChoiceQuestion();
        return;
    }
    CString title;
    title.Format("第 %d 問", m_nQuestionIndex.load() + 1);
    DrawQuestionText(title, kAnnounceSize);
    PlaySound(SOUND_QUESTION, PLAY_ONCE);
    // The number of the question stays up for this time, and the reading is requested after it is
    // gone.
    Wait(kAnnounceMs);
    ClearTextArea();
    RequestReading(poem, 0);
}

// Shows the upper verse with its three options. The order in m_aChoices is also that of the text
// lines, the buttons and the hit regions, and JudgeAnswer looks the chosen poem up by the same
// index, so it must not change while the question is open.
void CAnkiScene::ShowThreeChoiceQuestion() {
    const int poem = m_nPendingPoem.load();
    ClearTextArea();
    ChooseOptions(poem, m_aChoices);
    Wait(kChoiceDelayMs);
    PlaySound(SOUND_QUESTION, PLAY_ONCE);
    CString text;
    text.Format(kChoiceFormat, m_nQuestionIndex.load() + 1, PoemTable[poem].upperVerse,
                PoemTable[m_aChoices[0]].lowerKana, PoemTable[m_aChoices[1]].lowerKana,
                PoemTable[m_aChoices[2]].lowerKana);
    DrawMessageText(text, kChoiceTextSize);
    const RECT area = TextRect();
    for (int i = 0; i < 3; ++i) {
        SceneButton& b = m_aButtons[ANKI_CHOICE_A + i];
        b.left = area.left;
        b.top = area.top + kChoiceTops[i];
        b.right = b.left + kChoiceButtonSize;
        b.bottom = b.top + kChoiceButtonSize;
        b.enabled = 1;
        DrawButton(ANKI_CHOICE_A + i);
        // The option's text chooses it too.
        AddHitRegion(b.left, b.top, kChoiceRegionWidth, kChoiceButtonSize, ANKI_CHOICE_A + i, GROUP_EVERY);
    }
    // Raised after all three buttons and regions are in place.
    m_bChoicesShown = 1;
}

// Turns a button command into a judgement. The choice buttons count in the three-choice test
// alone, while the next-question button submits in every test, with whatever has been entered so
// far.
void CAnkiScene::JudgeCommand(int command) {
    const int kind = m_nKind.load();
    if (!IsTestKind(kind) || !AnswerHasQuestion()) return;
    if (command >= ANKI_CHOICE_A && command <= ANKI_CHOICE_C) {
        if (kind != ANKI_KIND_THREE_CHOICE) return;
        m_nChosen = command - ANKI_CHOICE_A;
        ClearChoiceButtons();
    } else if (command == ANKI_NEXT_QUESTION) {
        AbortReading(1);
        if (kind == ANKI_KIND_THREE_CHOICE) {
            // Marks that no option was picked. JudgeAnswer takes 0 to 2 as choices, so this id
            // must lie outside that range.
            m_nChosen = ANKI_NEXT_QUESTION;
            ClearChoiceButtons();
        }
    } else {
        return;
    }
    JudgeAnswer();
    DrawCounters();
}

// Judges the current question, shows the result, updates the record, and then moves on to the next
// question or ends the test. The mutex is taken for short reads and writes and is not held while
// the message box is up.
void CAnkiScene::JudgeAnswer() {
    const int kind = m_nKind.load();
    const int index = m_nQuestionIndex.load();
    const int count = m_nQuestionCount.load();
    if (!IsTestKind(kind) || index < 0 || index >= count) return;
    int poem;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        poem = m_aQuestions[index];
    }
    if (poem < 1 || poem > POEM_COUNT) return;
    CString answer;
    if (kind == ANKI_KIND_THREE_CHOICE) {
        // The answer is passed as the chosen poem's number in text, such as "61"; without a valid
        // choice it is the word NEXT.
        if (m_nChosen >= 0 && m_nChosen < 3)
            answer.Format("%d", m_aChoices[m_nChosen]);
        else
            answer = "NEXT";
    } else {
        m_strAnswer = GetAnswerText();
        // CheckAnswer composes its text the same way, so both hand the same form to
        // MatchTestAnswer.
        ComposeVoicedKana(m_strAnswer);
        answer = m_strAnswer;
    }
    const BOOL right = MatchTestAnswer(kind, poem, answer);

    ClearTextArea();
    ShowPoemDetail(poem - 1);
    if (right) {
        PlaySound(SOUND_RIGHT_ANSWER, PLAY_ONCE);
        ShowMessageBox(1, "正解。", kMessagePlace.x, kMessagePlace.y);
        ++m_nOpponentCount;
        ++m_nCorrect;
    } else {
        PlaySound(SOUND_WRONG_ANSWER, PLAY_ONCE);
        ShowMessageBox(0, "不正解。", kMessagePlace.x, kMessagePlace.y);
        ++m_nPlayerCount;
    }
    int next = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Records are indexed from 0 and poems numbered from 1.
        UpdateStat(m_stats.rec[kind][poem - 1], right);
        if (index + 1 < count) next = m_aQuestions[index + 1];
    }
    DrawCounters();
    // After the last question the index equals the count, so a further JudgeAnswer or CheckAnswer
    // returns at its range check.
    m_nQuestionIndex = index + 1;
    if (index + 1 < count) {
        m_nPendingPoem = next;
        ClearTextArea();
    } else {
        EndTest(kind);
    }
}

// Saves the table, fills the results list and switches to the results view. With a score file it
// lists the rate and count of every poem; without one it lists the questions just asked.
// m_aRowPoem grows in step with m_list, so that a row leads back to its poem.
void CAnkiScene::EndTest(int kind) {
    SaveStats();
    AbortReading(1);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_list.Clear();
        m_aRowPoem.clear();
        CString line;
        if (!m_strStatsPath.IsEmpty()) {
            for (int poem = 1; poem <= POEM_COUNT; ++poem) {
                const StatRecord& r = m_stats.rec[kind][poem - 1];
                line.Format("第 %3d 歌    %3d ％   %3d回", poem, r.rate, r.count);
                m_list.Add(line);
                m_aRowPoem.push_back(poem);
            }
        } else {
            // The table was reset at the start: rate 100 is this test's right answer.
            for (int i = 0; i < m_nQuestionCount.load(); ++i) {
                const int poem = m_aQuestions[i];
                line.Format("第 %2d 問   第 %3d 歌   %s", i + 1, poem,
                            m_stats.rec[kind][poem - 1].rate == 100 ? "正解" : "不正解");
                m_list.Add(line);
                m_aRowPoem.push_back(poem);
            }
        }
    }
    SetLayout(ANKI_RESULTS_LAYOUT);
    DrawMessageText(ResultSummary(kind, m_nQuestionCount.load(), m_nCorrect), kResultTextSize);
    SetKind(ANKI_KIND_RESULTS);
}

// The percentage is rounded down, so 2 of 3 gives 66, and a count of 0 gives 0 instead of a
// division by zero. A kind that is no test yields an empty text.
CString CAnkiScene::ResultSummary(int kind, int count, int correct) {
    CString summary;
    if (!IsTestKind(kind)) return summary;
    summary.Format(kResultFormat, kTestNames[kind], count > 0 ? correct * 100 / count : 0, count, correct);
    return summary;
}

// Tells whether a text would be right for the current question without counting it: no counter,
// record or index changes, and the text is composed on a copy. The three-choice test has no typed
// answer and gives FALSE.
BOOL CAnkiScene::CheckAnswer(const CString& answer) {
    const int kind = m_nKind.load();
    if (!IsTestKind(kind) || kind == ANKI_KIND_THREE_CHOICE) return FALSE;
    int poem;
    {
        // The index check and the read share one lock, so BuildQuestionList cannot replace the
        // list between them.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const int index = m_nQuestionIndex.load();
        if (index < 0 || index >= m_nQuestionCount.load()) return FALSE;
        poem = m_aQuestions[index];
    }
    CString composed = answer;
    ComposeVoicedKana(composed);
    return MatchTestAnswer(kind, poem, composed);
}

void CAnkiScene::SetKind(int kind) {
    // A request made for the view that is left does not reach the next one.
    m_bSubmitRequest = 0;
    m_nChoiceRequest = 0;
    m_nKind = kind;
}
