// CHaraiTe: harai-te as the 競技かるた scene uses it. The scene owns one and
// forwards to it: its PollInput calls Measure (and NoteCursor at the end of the
// poll), its card wait runs inside a MeasuredWait and asks IsSweep of the code,
// a player's sweep goes through EvaluateSweep, the computer's claim through
// ShowCpuSweep, and Practice runs after the level choice. Everything runs on the
// scene's game thread.
#pragma once

#include <vector>

#include "modes/HaraiRules.h"
#include "platform/base/windef.h"
#include "platform/text/CString.h"

class CPlayModeScene;
class CKarutaField;
class CSound;

// The demonstration's cursor path in view coordinates, ended by (0, 0).
constexpr int kHaraiDemoPoints = 175;
extern const POINT HaraiDemoPath[kHaraiDemoPoints + 1];

class CHaraiTe {
public:
    // The practice's start box and its target card.
    static constexpr RECT kPracticeStart{102, 330, 174, 420};
    static constexpr RECT kPracticeTarget{670, 345, 720, 415};
    // How long the end of Sound17.wav is waited for at most.
    static constexpr int kSignalWaitCapMs = 5000;

    explicit CHaraiTe(CPlayModeScene& scene);
    CHaraiTe(const CHaraiTe&) = delete;
    CHaraiTe& operator=(const CHaraiTe&) = delete;

    // The calibration file; HaraiFilePath() unless a test points it elsewhere.
    // An empty path is neither read nor written.
    void SetCalibrationPath(const CString& path) { m_strPath = path; }
    const CString& CalibrationPath() const { return m_strPath; }
    const HaraiCalibration& Calibration() const { return m_calibration; }
    BOOL IsCalibrationLoaded() const { return m_bLoaded; }

    // After the level choice of every game: loads the calibration and, with
    // harai-te on, offers the practice (and its demonstration). FALSE when the
    // quit button ended it; the cursor is back where the player left it.
    BOOL Practice();

    // The card wait of a reading: the sweep cleared, the cursor and the clock
    // noted, the measurement on for the object's life.
    class MeasuredWait {
    public:
        explicit MeasuredWait(CHaraiTe& harai) : m_harai(harai) { m_harai.BeginWait(); }
        ~MeasuredWait() { m_harai.EndWait(); }
        MeasuredWait(const MeasuredWait&) = delete;
        MeasuredWait& operator=(const MeasuredWait&) = delete;

    private:
        CHaraiTe& m_harai;
    };
    void BeginWait();
    void EndWait();

    // From the scene's PollInput, after its quit check: the measurement (while
    // it is on and harai-te is on). INPUT_QUIT (1000) when a sweep is over, else 0.
    // Both read the cursor on the UI thread: call them holding no lock that a
    // window event takes.
    int Measure();
    // At the end of every poll that reaches the computer part.
    void NoteCursor();

    // A wait's result is the player's sweep: 1000 with a sweep under way and the
    // quit button not pressed. A card code during an unfinished sweep is a click.
    BOOL IsSweep(int code) const;
    BOOL IsSweeping() const { return m_tracker.IsSweeping(); }

    // Evaluates the player's sweep over the field: fills list (room for 42) with
    // the swept cards of the side chosen and *nearest with the one closest to the
    // line; returns their count. With a card swept: sound 15, the swept cards'
    // places restored (they stay in their cells), up to three cards drawn flying.
    int EvaluateSweep(const CKarutaField& field, int readingCard, int* list, int* nearest);
    // The computer's claim of poem drawn as a sweep from (490, y − 400) to the
    // card's centre; only its effect counts.
    void ShowCpuSweep(const CKarutaField& field, int poem, int readingCard);
    // Restores the background over every card the last sweep drew flying.
    void RestoreFlownCards();
    // The last evaluated sweep (its swept cards are for the scene to redraw).
    const SweepResult& LastSweep() const { return m_lastSweep; }
    const std::vector<RECT>& FlownRects() const { return m_aFlownRects; }

private:
    struct QuitPractice {};

    BOOL HaraiOn() const;
    POINT CursorInView() const;
    ULONGLONG Now() const;
    int DoEvaluate(const CKarutaField& field, int readingCard);

    void RunPractice();
    // The offer: with a choice (a calibration was loaded) 真 or 偽, else 真 only.
    void Offer(bool choice);
    int WaitOffer();
    void Demonstration();
    void WalkDemoPath();
    void DemoText(const char* line1, const char* line2);
    void CountDown();
    HaraiCalibration RunMeasurement();
    void WaitSignalEnd(CSound& signal);
    void Passed();
    // FALSE when the player goes on to the game, TRUE to practise again.
    bool Failed(const HaraiCalibration& result);
    void TargetCheck(POINT p);
    void ResetTarget();
    void DrawTarget();
    void DrawStartBox(bool active);
    void RestoreField();

    // Waits that leave the practice on quit.
    void Pause(unsigned ms);
    int WaitFor(int mask, unsigned timeoutMs);
    void CheckQuit();
    void Line(int y, const char* text, COLORREF colour);
    void Text(const RECT& rect, const char* text, COLORREF colour, int size, COLORREF shadow);

    CPlayModeScene& m_scene;
    CString m_strPath;
    HaraiCalibration m_calibration;
    BOOL m_bLoaded = FALSE;

    CSweepTracker m_tracker;
    BOOL m_bMeasuring = FALSE;
    // The last point was not read while harai-te was on.
    BOOL m_bStale = FALSE;
    BOOL m_bPractice = FALSE;
    HaraiRun m_run;
    BOOL m_bTargetHit = FALSE;
    RECT m_rcFlownTarget{0, 0, 0, 0};

    SweepResult m_lastSweep;
    std::vector<RECT> m_aFlownRects;
};
