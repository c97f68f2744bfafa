/*
 * Measures the cursor's speed during a wait to recognise a sweep, shows which cards the sweep
 * knocks away, and runs the practice that finds the player's own threshold. BeginWait, Measure and
 * EndWait bracket a wait and share one tracker with the evaluation, which reads the sweep's start,
 * end and step length from it. The practice uses the same Measure with m_bPractice set, so that
 * steps fill a run instead of ending the wait. Quitting anywhere in the practice throws
 * QuitPractice, which Practice catches and turns into FALSE.
 */
#include "modes/HaraiPractice.h"

#include "game/GameIds.h"
#include "image/Dib.h"
#include "image/ImageCache.h"
#include "modes/KarutaField.h"
#include "modes/PlayModeScene.h"
#include "platform/crt/Crt.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"
#include "sound/Sound.h"

// Three sweeps across the target with the creeping back between them.
const POINT HaraiDemoPath[kHaraiDemoPoints + 1] = {
    {690, 533}, {671, 527}, {653, 522}, {635, 517}, {616, 512}, {598, 507}, {580, 501}, {561, 496},
    {543, 491}, {525, 486}, {507, 481}, {488, 475}, {470, 470}, {452, 465}, {433, 460}, {415, 455},
    {397, 449}, {378, 444}, {360, 439}, {342, 434}, {324, 429}, {305, 423}, {287, 418}, {269, 413},
    {250, 408}, {232, 403}, {214, 397}, {195, 392}, {177, 387}, {159, 382}, {141, 377}, {143, 377},
    {145, 377}, {146, 376}, {147, 376}, {468, 375}, {756, 387}, {775, 384}, {785, 383}, {790, 382},
    {792, 381}, {793, 381}, {794, 381}, {794, 381}, {792, 396}, {791, 412}, {789, 428}, {788, 444},
    {787, 460}, {785, 476}, {784, 492}, {782, 508}, {781, 524}, {780, 540}, {758, 540}, {737, 540},
    {716, 540}, {694, 540}, {673, 540}, {652, 541}, {630, 541}, {609, 541}, {588, 541}, {566, 541},
    {545, 541}, {524, 542}, {502, 542}, {481, 542}, {460, 542}, {438, 542}, {417, 542}, {396, 543},
    {374, 543}, {353, 543}, {332, 543}, {310, 543}, {289, 543}, {268, 544}, {246, 544}, {225, 544},
    {204, 544}, {182, 544}, {161, 544}, {140, 545}, {139, 530}, {138, 515}, {137, 500}, {136, 485},
    {135, 470}, {134, 455}, {133, 440}, {132, 425}, {131, 410}, {130, 395}, {129, 380}, {216, 372},
    {552, 372}, {751, 373}, {752, 373}, {753, 374}, {753, 374}, {753, 374}, {753, 374}, {753, 374},
    {753, 374}, {753, 374}, {753, 374}, {753, 374}, {753, 374}, {753, 374}, {753, 374}, {753, 374},
    {753, 374}, {753, 374}, {753, 374}, {753, 390}, {754, 407}, {755, 423}, {755, 440}, {756, 457},
    {757, 473}, {757, 490}, {758, 506}, {759, 523}, {760, 540}, {740, 540}, {721, 540}, {702, 540},
    {683, 541}, {663, 541}, {644, 541}, {625, 541}, {606, 542}, {587, 542}, {567, 542}, {548, 542},
    {529, 543}, {510, 543}, {490, 543}, {471, 543}, {452, 544}, {433, 544}, {414, 544}, {394, 544},
    {375, 545}, {356, 545}, {337, 545}, {317, 545}, {298, 546}, {279, 546}, {260, 546}, {241, 546},
    {221, 547}, {202, 547}, {183, 547}, {164, 547}, {145, 548}, {144, 536}, {143, 524}, {142, 513},
    {141, 501}, {141, 490}, {140, 478}, {139, 467}, {138, 455}, {137, 444}, {137, 432}, {136, 421},
    {135, 409}, {134, 398}, {133, 386}, {133, 375}, {175, 374}, {655, 381}, {805, 394}, {0, 0},
};

namespace {

constexpr RECT kField{0, 0, 800, 600};
const char kFace[] = "ＭＳ 明朝";
constexpr int kLineSize = 24;
constexpr COLORREF kHeadColour = 0xFF0000, kTextColour = 0x394E00, kShadow = 0xFFFFFF;
constexpr int kButtonX = 650, kButtonY = 520, kButtonW = 100, kButtonH = 30;
constexpr int kYesX = 352, kNoX = 460;
constexpr int kSoloYesX = 600;
constexpr int kEndNoX = 556;
// The rules button is a region of GROUP_CARDS, so the offer has to listen to that group besides
// the markers. The tests' scripted player recognises the offer by exactly this mask.
constexpr int kOfferMask = MARKER_ANY | GROUP_CARDS;
constexpr int kRunMs = 5000;
// Three runs of 5000 ms make the 15 seconds that the practice's texts promise; change them
// together.
constexpr int kRuns = 3;
// At this pace the demonstration's jump from x 147 to x 468 is 321 pixels in 60 ms, about 268 per
// 50 ms and so above the default threshold of 250.
constexpr int kStepMs = 60;
// The blanks leave room for the markers: with full-width characters of 24 pixels and half-width
// ones of 12, centred in 800, the gaps begin at 352 and 460, which are kYesX and kNoX.
const char kYesNoLine[] = "真。　　 偽。　 ";
const char kSignalFile[] = "Data\\Sound17.wav";

constexpr RECT kDemoLine1{0, 100, 800, 130}, kDemoLine2{0, 130, 800, 160};
constexpr int kDemoFrameX = 210, kDemoFrameY = 210, kDemoFrameW = 380, kDemoFrameH = 280;

// The demonstration's words on the way, after the point they follow.
struct DemoPause {
    // An index into HaraiDemoPath. The pause comes once the cursor has reached that point, so a
    // change to the path has to move these indices too.
    int after;
    const char* line1;
    const char* line2;
    unsigned ms;
};
// Point 30 is the arrival at the start position, 35 and 36 lie in the first sweep. The entry for
// 34 has no words: it wipes the line and holds still for two seconds before the cursor darts off.
const DemoPause kDemoPauses[] = {
    {30, "準備ができたら、取りたい札に向け、素早く移動します。", nullptr, 3000},
    {34, nullptr, nullptr, 2000},
    {35, "札の上で止める必要はありません。", "また、マウスのボタンを押す必要もありません。", 6000},
    {36, "移動スピードが最大になった場所の札を取ることができます。", nullptr, 5000},
    {37, "この練習で、あなたのマウス操作の最大と平均速度を計測します。", nullptr, 5000},
    {38, "無理にスピードを早くする必要はありません。", "メリハリを付けて練習することが大切です。", 6000},
    {39, "練習が始まったら、はらい手を繰り返し練習します。（１５秒間）", nullptr, 6000},
};

struct DemoFrame {
    // Which picture of the vertical strip to show; each is kDemoFrameH high, so frame 3 begins at
    // row 840. Two entries may share a picture to change only the words.
    int frame;
    const char* line1;
    const char* line2;
    unsigned ms;
    bool sweepSound;
};
const DemoFrame kDemoFrames[] = {
    {0, "競技中にはらい手を使いたいときは、", "マウスを画面の中央または画面の隅に移動しておき、", 6000, false},
    {1, "取りたい札を見つけたら、", nullptr, 2000, false},
    {2, "札のある方向へ素早く移動させ、はらい手を行います。", nullptr, 3000, false},
    {3, "札のある方向へ素早く移動させ、はらい手を行います。", nullptr, 3000, true},
    {3, "競技中、はらい手が思うように使えない場合は、", "練習をやりなおし、最高／平均速度を計測しなおして下さい。", 6000,
     false},
};

}  // namespace

// Only the path is taken here; the calibration is read from it when Practice begins.
CHaraiTe::CHaraiTe(CPlayModeScene& scene) : m_scene(scene), m_strPath(HaraiFilePath()) {}

BOOL CHaraiTe::HaraiOn() const { return m_scene.IsHaraiOn(); }

// Without a host the last noted point stands in for the cursor, which measures as no movement.
POINT CHaraiTe::CursorInView() const {
    POINT p = m_tracker.Last();
    if (CGameHost* host = m_scene.GetHost()) host->GetCursorInView(&p);
    return p;
}

// A 64-bit count, so the time between two points does not wrap as a 32-bit one would after some 49
// days.
ULONGLONG CHaraiTe::Now() const { return GetTickCount64(); }

// ---------------------------------------------------------------------------
// The measurement

void CHaraiTe::BeginWait() {
    // With harai-te off the tracker starts from a placeholder point. The stale flag keeps the
    // first step after switching on from being measured from there, which would look like a huge
    // leap.
    m_bStale = !HaraiOn();
    m_tracker.Begin(m_bStale ? POINT{0, 0} : CursorInView(), Now());
    m_bMeasuring = TRUE;
}

void CHaraiTe::EndWait() { m_bMeasuring = FALSE; }

// Takes one step of the cursor and returns INPUT_QUIT when it completes a sweep, otherwise 0. That
// code is shared with the real quit; IsSweep tells the two apart.
int CHaraiTe::Measure() {
    if (!m_bMeasuring) return 0;
    if (!HaraiOn()) {
        m_bStale = TRUE;
        return 0;
    }
    const POINT p = CursorInView();
    const ULONGLONG t = Now();
    // Switched on during the wait: the last point is not this wait's.
    if (m_bStale) {
        m_bStale = FALSE;
        m_tracker.Note(p, t);
        return 0;
    }
    if (m_bPractice) {
        // The speed has to be taken before Note replaces the last point. Practice steps never
        // reach the threshold test, so a fast sweep cannot cut a run short.
        m_run.Add(MeasureHaraiStep(m_tracker.Last(), p, m_tracker.LastMs(), t).speed);
        TargetCheck(p);
        m_tracker.Note(p, t);
        return 0;
    }
    if (m_tracker.Step(p, t, m_calibration.threshold)) return INPUT_QUIT;
    m_tracker.Note(p, t);
    return 0;
}

// Moves the last point to the cursor without measuring the way there, so the next Measure counts
// only what comes after. A stale wait stays stale.
void CHaraiTe::NoteCursor() {
    if (!m_bMeasuring || !HaraiOn()) return;
    m_tracker.Note(CursorInView(), Now());
}

// A quit during a sweep wins: once the scene is quitting, the code is no longer read as a sweep.
BOOL CHaraiTe::IsSweep(int code) const { return code == INPUT_QUIT && IsSweeping() && !m_scene.IsQuitting(); }

// ---------------------------------------------------------------------------
// Sweeps

int CHaraiTe::DoEvaluate(const CKarutaField& field, int readingCard) {
    // Forgets the areas of the previous sweep without repainting them, so RestoreFlownCards has to
    // come before a new evaluation if those cards are still on view.
    m_aFlownRects.clear();
    m_lastSweep = EvaluateSweepGeometry(field, m_tracker.Start(), m_tracker.End(), m_tracker.StepLength(), readingCard);
    if (m_lastSweep.count == 0) return 0;
    m_scene.PlaySound(SOUND_SWEEP, PLAY_ONCE);
    // All swept cells are cleared before any flying card is drawn; in a single pass, clearing a
    // later cell could cut a piece out of a card already drawn across it.
    for (int i = 0; i < m_lastSweep.count; ++i) {
        const SweptCard& c = m_lastSweep.cards[i];
        m_scene.RestoreBackgroundRect(&field.CellRect(m_lastSweep.side, c.col, c.row));
    }
    for (int i = 0; i < m_lastSweep.flyingCount; ++i) {
        const FlyingCard& f = m_lastSweep.flying[i];
        // Starts as an empty rectangle at the card's position and is kept as the area that
        // RestoreFlownCards repaints.
        RECT drawn{f.x, f.y, f.x, f.y};
        m_scene.DrawFieldCardRotated(f.poem, f.x, f.y, f.turned, f.angle, &drawn);
        m_aFlownRects.push_back(drawn);
    }
    return m_lastSweep.count;
}

// The list needs room for every swept card. The field is only read, so taking the cards off it is
// left to the caller; nearest is written even when nothing was swept.
int CHaraiTe::EvaluateSweep(const CKarutaField& field, int readingCard, int* list, int* nearest) {
    const int n = DoEvaluate(field, readingCard);
    for (int i = 0; i < n; ++i) list[i] = m_lastSweep.cards[i].poem;
    *nearest = m_lastSweep.nearest;
    return n;
}

// Plays the computer's take as a sweep through the same evaluation as the player's. It overwrites
// the tracker's sweep and the last result; a poem that is not on the field changes nothing.
void CHaraiTe::ShowCpuSweep(const CKarutaField& field, int poem, int readingCard) {
    int side, col, row;
    if (!field.FindCard(poem, &side, &col, &row)) return;
    const RECT& cell = field.CellRect(side, col, row);
    const POINT centre{cell.left + kFieldCardW / 2, cell.top + kFieldCardH / 2};
    // The sweep comes from 400 pixels above the card: for a centre at y 300 it starts at y -100,
    // above the view.
    m_tracker.SetSweep(POINT{490, centre.y - 400}, centre, kCpuSweepStep);
    DoEvaluate(field, readingCard);
}

void CHaraiTe::RestoreFlownCards() {
    for (const RECT& r : m_aFlownRects) m_scene.RestoreBackgroundRect(&r);
    m_aFlownRects.clear();
}

// ---------------------------------------------------------------------------
// The practice

void CHaraiTe::CheckQuit() {
    // The exception unwinds to Practice, and on the way the local guards stop the measurement and
    // put the cursor back. Callers therefore have to run beneath Practice.
    if (m_scene.IsQuitting()) throw QuitPractice();
}

// In short steps, so that a long pause for the words ends at the quit button.
void CHaraiTe::Pause(unsigned ms) {
    constexpr unsigned kSlice = 50;
    CheckQuit();
    while (ms > 0) {
        // The last slice is the remainder: 120 ms goes as 50, 50 and 20, with a quit check after
        // each.
        const unsigned step = ms < kSlice ? ms : kSlice;
        m_scene.Wait(step);
        ms -= step;
        CheckQuit();
    }
}

// The quit check comes before the code is returned, so callers can take the answer as the player's
// and need no quit case of their own.
int CHaraiTe::WaitFor(int mask, unsigned timeoutMs) {
    const int code = m_scene.WaitInput(mask, timeoutMs);
    CheckQuit();
    return code;
}

void CHaraiTe::Text(const RECT& rect, const char* text, COLORREF colour, int size, COLORREF shadow) {
    m_scene.DrawStyledText(&rect, CString(text), kFace, size, colour, shadow);
}

void CHaraiTe::Line(int y, const char* text, COLORREF colour) {
    Text(RECT{0, y, 800, y + 30}, text, colour, kLineSize, kShadow);
}

void CHaraiTe::RestoreField() { m_scene.RestoreBackgroundRect(&kField); }

void CHaraiTe::DrawTarget() { m_scene.DrawFieldCard(1, kPracticeTarget.left, kPracticeTarget.top, FALSE); }

void CHaraiTe::DrawStartBox(bool active) {
    CDib box(AfxGetResourceHandle(), active ? IDB_HARAI_START_ACTIVE : IDB_HARAI_START, RGB(255, 0, 255));
    m_scene.DrawDib(&box, kPracticeStart.left, kPracticeStart.top, 0, 0, 0, 0);
}

// Works as a two-state switch on m_bTargetHit: a card in place flies off once when the cursor
// sweeps it, and only a return to the start box puts it back. However many polls fall on the
// target, one sweep sounds once.
void CHaraiTe::TargetCheck(POINT p) {
    if (!m_bTargetHit) {
        if (!IsTargetSwept(kPracticeTarget, p)) return;
        m_bTargetHit = TRUE;
        m_scene.PlaySound(SOUND_SWEEP, PLAY_ONCE);
        m_scene.RestoreBackgroundRect(&kPracticeTarget);
        const int angle = crt::rand() % 360;
        // The card lands 0 to 49 pixels right of its place and from 50 above to 49 below it, so it
        // may still overlap the target's cell.
        const int x = kPracticeTarget.left + crt::rand() % 50;
        const int y = kPracticeTarget.top - 50 + crt::rand() % 100;
        m_rcFlownTarget = RECT{x, y, x, y};
        m_scene.DrawFieldCardRotated(1, x, y, FALSE, angle, &m_rcFlownTarget);
        return;
    }
    if (IsBackAtStart(kPracticeStart, p)) ResetTarget();
}

void CHaraiTe::ResetTarget() {
    // Until the card has flown, m_rcFlownTarget describes nothing on the screen and must not be
    // repainted.
    if (!m_bTargetHit) return;
    // Erased before the target is redrawn, because the flown card can overlap that cell and
    // repainting afterwards would wipe part of the new card.
    m_scene.RestoreBackgroundRect(&m_rcFlownTarget);
    m_bTargetHit = FALSE;
    DrawTarget();
}

// FALSE means the player quit. Declining, finishing or having harai-te off all give TRUE, and the
// stored calibration is loaded in every case.
BOOL CHaraiTe::Practice() {
    m_bLoaded = LoadHaraiCalibration(m_strPath, &m_calibration);
    if (!HaraiOn()) return TRUE;
    try {
        RunPractice();
    } catch (const QuitPractice&) {
        // The exception can come from any wait, so whatever an interrupted step may have left on
        // is undone here: measuring, the markers and the rules button's region.
        m_bMeasuring = m_bPractice = FALSE;
        m_scene.HideMarker(MARKER_ANY);
        m_scene.RemoveHitRegionsByCode(INPUT_QUIT);
        return FALSE;
    }
    return TRUE;
}

void CHaraiTe::RunPractice() {
    // Only a player with a stored calibration may decline; without one the offer shows the single
    // marker that starts the practice.
    bool choice = m_bLoaded != FALSE;
    for (;;) {
        Offer(choice);
        const int code = WaitOffer();
        if (code == MARKER_RED_B) {
            RestoreField();
            return;
        }
        // Here the code means the rules button, since WaitOffer has already thrown on a real quit.
        // After the demonstration the loop makes the same offer again.
        if (code == INPUT_QUIT) {
            m_scene.DrawResourceBitmap(IDB_READ_RULES_PRESSED, kButtonX, kButtonY, 0, 0, 0, 0);
            Demonstration();
            continue;
        }
        // 真: the practice itself.
        m_scene.RestoreBackground(kButtonX, kButtonY, kButtonW, kButtonH);
        Line(230, "開始位置に移動して下さい、それでは練習を始めます。", kTextColour);
        WaitFor(MARKER_ANY, 3000);
        CountDown();
        const HaraiCalibration result = RunMeasurement();
        if (IsPracticePassed(result)) {
            m_calibration = result;
            SaveHaraiCalibration(m_strPath, result);
            Passed();
            return;
        }
        if (!Failed(result)) return;
        // The player has just asked for another go, so the next offer has no refusal; the way out
        // is the question Failed asks after the run.
        choice = false;
    }
}

void CHaraiTe::Offer(bool choice) {
    RestoreField();
    Line(50, "はらい手の練習を行います。", kHeadColour);
    Line(100, "開始位置から矢印の方向へ、マウスを素早く移動させて下さい。", kTextColour);
    Line(130, "はらい手をする時は、マウスのボタンを押さないようにして下さい。", kTextColour);
    Line(160, "練習は１５秒間です。はらい手を繰り返し練習して下さい。", kTextColour);
    Line(190, "詳しい説明をご覧になる場合は「説明を読む」ボタンを押して下さい。", kTextColour);
    DrawStartBox(false);
    DrawTarget();
    // The whole field was repainted and the target drawn in place, so a hit left from before no
    // longer matches the screen.
    m_bTargetHit = FALSE;
    if (!choice) {
        Line(230, "練習を始めてもよろしいですか？", kTextColour);
        m_scene.DrawResourceBitmap(IDB_READ_RULES, kButtonX, kButtonY, 0, 0, 0, 0);
        m_scene.ShowMarker(kSoloYesX, 230, MARKER_RED_A);
    } else {
        Line(230, "はらい手の練習をしますか？", kTextColour);
        Line(260, "「偽」を選択すると次に進みます。", kTextColour);
        Line(300, kYesNoLine, kTextColour);
        m_scene.DrawResourceBitmap(IDB_READ_RULES, kButtonX, kButtonY, 0, 0, 0, 0);
        m_scene.ShowMarker(kYesX, 300, MARKER_RED_A);
        m_scene.ShowMarker(kNoX, 300, MARKER_RED_B);
    }
    // The button borrows INPUT_QUIT as its code. WaitOffer has to remove the region again, or a
    // later wait on the card group would report it.
    m_scene.AddHitRegion(kButtonX, kButtonY, kButtonW, kButtonH, INPUT_QUIT, GROUP_CARDS);
}

int CHaraiTe::WaitOffer() {
    int code = 0;
    // Only the markers and the button answer.
    while (code != MARKER_RED_A && code != MARKER_RED_B && code != INPUT_QUIT) code = m_scene.WaitInput(kOfferMask, 0);
    m_scene.HideMarker(MARKER_ANY);
    m_scene.RemoveHitRegionsByCode(INPUT_QUIT);
    // Checked only after the markers and the button are gone, and before the caller reads
    // INPUT_QUIT as a press of the button.
    CheckQuit();
    // Clears rows 230 to 329, the question and its answers, and leaves the instructions, the
    // target and the start box.
    m_scene.RestoreBackground(0, 230, 800, 100);
    return code;
}

void CHaraiTe::CountDown() {
    static const char* const kDigits[] = {"３", "２", "１"};
    // The digit's box lies over the two blanks in the line, so each number can be erased without
    // repainting the words.
    constexpr RECT kLine{0, 270, 800, 320}, kDigit{435, 260, 475, 310};
    Text(kLine, "練習開始まで　　秒", kTextColour, kLineSize, kShadow);
    for (const char* digit : kDigits) {
        Text(kDigit, digit, 0x0072FF, 48, 0x444444);
        WaitFor(MARKER_ANY, 1000);
        m_scene.RestoreBackgroundRect(&kDigit);
    }
    m_scene.RestoreBackgroundRect(&kLine);
    m_scene.HideMarker(MARKER_ANY);
}

HaraiCalibration CHaraiTe::RunMeasurement() {
    CSound signal;
    signal.Load(nullptr, CString(kSignalFile), 0);
    signal.Play(PLAY_ONCE, nullptr);
    DrawStartBox(true);
    // The first step is measured from where the cursor is now, so moving to the start position
    // during the countdown adds nothing to the first run.
    m_tracker.Begin(CursorInView(), Now());
    m_bStale = FALSE;
    m_bTargetHit = FALSE;
    m_bMeasuring = m_bPractice = TRUE;
    // The measurement stops however the runs end.
    struct Off {
        CHaraiTe& h;
        ~Off() { h.m_bMeasuring = h.m_bPractice = FALSE; }
    } off{*this};

    int maxima[kRuns], averages[kRuns];
    for (int i = 0; i < kRuns; ++i) {
        // Each run has its own maximum and average, but the tracker goes on: a movement across the
        // boundary is measured in the next run.
        m_run = HaraiRun{};
        WaitFor(MARKER_ANY, kRunMs);
        maxima[i] = m_run.maximum;
        averages[i] = m_run.Average();
        CString text;
        text.Format("最高速度 %5d ピクセル／秒  平均速度 %5d ピクセル／秒", maxima[i] * kHaraiShownPerSecond,
                    averages[i] * kHaraiShownPerSecond);
        // The three results stand below each other at rows 480, 510 and 540. Speeds are kept per
        // 50 ms and only shown per second.
        Text(RECT{0, 480 + 30 * i, 800, 510 + 30 * i}, text, 0x000000, 20, kShadow);
    }
    // Switched off before the target is put back, so that movement while the closing signal plays
    // neither counts nor hits it again.
    m_bMeasuring = m_bPractice = FALSE;
    ResetTarget();
    DrawStartBox(false);
    signal.Stop();
    signal.Play(PLAY_ONCE, nullptr);
    WaitSignalEnd(signal);
    signal.Close();
    return CalibrationFromRuns(maxima, averages);
}

// A missing or endless sound costs the practice no more than the cap.
void CHaraiTe::WaitSignalEnd(CSound& signal) {
    constexpr unsigned kStep = 50;
    // Uses Pause rather than a bare wait, so quitting also ends this loop.
    for (unsigned waited = 0; waited < kSignalWaitCapMs && signal.IsPlaying(); waited += kStep) Pause(kStep);
}

void CHaraiTe::Passed() {
    m_scene.RestoreBackground(0, 230, 800, 30);
    Pause(1000);
    m_scene.RestoreBackground(0, 50, 800, 250);
    Line(50, "お疲れ様でした、はいらい手の練習は終了です。", kHeadColour);
    Line(100, "競技中にはらい手を使う場合は、この要領で行って下さい。", kTextColour);
    Line(130, "はらい手が上手くいかない場合は再度練習を行うか、", kTextColour);
    Line(160, "はらい手機能を停止して下さい。", kTextColour);
    Line(230, "それでは競技を始めます。", kTextColour);
    m_scene.ShowMarker(kEndNoX, 230, MARKER_RED_B);
    WaitFor(MARKER_ANY, 0);
    m_scene.HideMarker(MARKER_ANY);
    RestoreField();
}

// True asks for another practice; false means the game begins, after this result has been stored
// or passed over.
bool CHaraiTe::Failed(const HaraiCalibration& result) {
    m_scene.RestoreBackground(0, 50, 800, 250);
    Line(50, "お疲れ様でした、はいらい手の練習は終了です。", kHeadColour);
    Line(100, "はらい手の素早さが、いまひとつ足りません。", kTextColour);
    Line(130, "このままでは、はらい手が上手くいかない可能性があります。", kTextColour);
    Line(210, "もう一度練習を行いますか？", kTextColour);
    Line(250, kYesNoLine, kTextColour);
    m_scene.ShowMarker(kYesX, 250, MARKER_RED_A);
    m_scene.ShowMarker(kNoX, 250, MARKER_RED_B);
    const int code = WaitFor(MARKER_ANY, 0);
    m_scene.HideMarker(MARKER_ANY);
    // Any answer but the first marker counts as no.
    if (code == MARKER_RED_A) return true;
    m_scene.RestoreBackground(0, 210, 800, 100);
    Line(210, "それでは競技を始めます。", kTextColour);
    m_scene.ShowMarker(kEndNoX, 210, MARKER_RED_B);
    WaitFor(MARKER_ANY, 0);
    m_scene.HideMarker(MARKER_ANY);
    // The game plays with what it measured; the file keeps a sound calibration
    // unless this one is sound too.
    if (IsSoundCalibration(result)) {
        // An unsound result, such as a threshold of 15 where 20 is the least, never gets here: the
        // calibration in use and the file both stay as they were.
        m_calibration = result;
        SaveHaraiCalibration(m_strPath, result);
    }
    RestoreField();
    return false;
}

// ---------------------------------------------------------------------------
// The demonstration

void CHaraiTe::DemoText(const char* line1, const char* line2) {
    // Both lines are wiped first, so a null text leaves its line empty, and two nulls clear the
    // words.
    m_scene.RestoreBackgroundRect(&kDemoLine1);
    m_scene.RestoreBackgroundRect(&kDemoLine2);
    if (line1) Text(kDemoLine1, line1, kHeadColour, kLineSize, kShadow);
    if (line2) Text(kDemoLine2, line2, kHeadColour, kLineSize, kShadow);
}

void CHaraiTe::Demonstration() {
    // The player's cursor comes back however the demonstration ends.
    struct CursorBack {
        // Holds the position taken before the walk. Its destructor also runs when a quit is thrown
        // from one of the pauses.
        CGameHost* host;
        POINT p;
        ~CursorBack() {
            if (host) host->SetCursorInView(p.x, p.y);
        }
    } back{m_scene.GetHost(), CursorInView()};

    m_scene.RestoreBackground(0, 50, 800, 180);
    m_bTargetHit = FALSE;
    DrawStartBox(true);
    DemoText("しばらくマウスから手を離してご覧下さい。", nullptr);
    Pause(3000);
    DemoText(nullptr, nullptr);
    Pause(1000);
    DemoText("まず開始位置に移動します。", nullptr);
    Pause(1000);
    WalkDemoPath();
    Pause(3000);

    // Repaints the flown card where it landed. This also draws the target again, which the next
    // step then removes to make way for the pictures.
    ResetTarget();
    m_scene.RestoreBackgroundRect(&kPracticeTarget);
    m_scene.RestoreBackgroundRect(&kPracticeStart);
    DemoText(nullptr, nullptr);
    CDib frames;
    LoadImgResource(frames, IDR_IMG_HARAI_DEMO);
    for (const DemoFrame& f : kDemoFrames) {
        if (f.sweepSound) m_scene.PlaySound(SOUND_SWEEP, PLAY_ONCE);
        m_scene.DrawDib(&frames, kDemoFrameX, kDemoFrameY, kDemoFrameW, kDemoFrameH, 0, kDemoFrameH * f.frame);
        DemoText(f.line1, f.line2);
        Pause(f.ms);
    }
    frames.Release();
    // The last picture stays on view; the offer that follows repaints the whole field.
    DemoText(nullptr, nullptr);
}

void CHaraiTe::WalkDemoPath() {
    CGameHost* host = m_scene.GetHost();
    for (int i = 0; i < kHaraiDemoPoints; ++i) {
        const POINT p = HaraiDemoPath[i];
        // The closing zero pair ends the walk, so no real point of the path may be 0, 0.
        if (p.x == 0 && p.y == 0) break;
        if (host) host->SetCursorInView(p.x, p.y);
        // The target is given the path's point, not the cursor's reading, so the card flies and
        // returns on cue even if the player moves the mouse or there is no host.
        TargetCheck(p);
        Pause(kStepMs);
        for (const DemoPause& d : kDemoPauses) {
            if (d.after != i) continue;
            DemoText(d.line1, d.line2);
            Pause(d.ms);
        }
    }
}
