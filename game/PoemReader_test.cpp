/*
 * Drives the poem reader through a subclass whose drawing and voice hooks write to a log, then
 * compares the log's order and tick stamps with what a reading should produce. A test sets
 * intervals and handlers, starts the reader, posts a request and waits in real time for a flag or
 * a log entry, because the reading runs on the reader's own thread. The first fixture uses the
 * virtual clock, so spans can be checked to the millisecond; the second uses real time and a
 * silent audio device, so that actual MP3 voices can play, pause and stop. Both fixtures reset the
 * process-wide stop request and end-of-lower-verse tick before a test, and join the reader
 * afterwards.
 */
#include "game/PoemReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crt/Crt.h"
#include "sound/testing/Mp3Fixtures.h"

namespace {

// Set during static initialisation, so it is in place before a test opens the audio device. The
// last argument 0 keeps a value the environment already has; setenv returns 0 in that case too, so
// the constant tells that the variable is set, not that it is "null".
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// One hook call and the tick at which it was logged. The tick is virtual or real, depending on the
// fixture, so only differences within one test mean anything.
struct Event {
    std::string what;
    DWORD tick;
};

// A reader whose drawing and voice loading are a log; each hook may also act.
class LoggingReader : public CPoemReader {
public:
    // The thread calls the overrides and uses m_lock and m_events, which are destroyed before the
    // base destructor runs. Joining here is therefore the last moment at which the hooks still
    // exist.
    ~LoggingReader() override { StopReader(); }

    // Returns a copy taken under the lock, so callers can walk it while the reader thread goes on
    // logging.
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    std::vector<std::string> Names(const std::string& prefix) {
        std::vector<std::string> out;
        for (const Event& e : Events())
            if (e.what.compare(0, prefix.size(), prefix) == 0) out.push_back(e.what);
        return out;
    }
    // nth counts from 0 and is lowered only on a match, since && stops at a different name. With
    // "face" and nth 1, the first face lowers it to 0 and the second is returned. A missing event
    // records a failure and returns 0, so the test runs on.
    DWORD TickOf(const std::string& what, int nth = 0) {
        for (const Event& e : Events())
            if (e.what == what && nth-- == 0) return e.tick;
        ADD_FAILURE() << "no " << what;
        return 0;
    }
    // Matches by prefix: "block" counts the blocks of both verses, while "block 92" would count
    // one column.
    int Count(const std::string& prefix) { return static_cast<int>(Names(prefix).size()); }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.clear();
    }

    // Atomic because the test thread changes the options while the reader thread may be running.
    // The two handlers below are plain objects, so tests set them before a request or after a
    // reading has ended.
    std::atomic<bool> speaks{true};
    std::atomic<bool> graphic{true};
    // Called after the event is logged, on the reader thread.
    std::function<void(const std::string&)> onEvent;
    std::function<void(CSound*, const CString&)> loadVoice;

protected:
    BOOL ReaderSpeaks() override { return speaks; }
    BOOL ReaderGraphic() override { return graphic; }
    // The name is logged before the load begins, so a "voice" entry shows that a load was started,
    // not that it finished. Without a handler the sound stays unloaded and the reader's sleeps
    // alone set the pace.
    void ReaderLoadVoice(CSound* voice, const CString& name) override {
        Log("voice " + name.str());
        if (loadVoice) loadVoice(voice, name);
    }
    void ReaderPrepareCard(int poem, BOOL lower) override {
        Log("prepare " + std::to_string(poem) + (lower ? " lower" : " upper"));
    }
    void ReaderShowTurnFrame(int frame) override { Log("turn " + std::to_string(frame)); }
    void ReaderDrawFace() override { Log("face"); }
    void ReaderRevealBlock(int x, int row, int rows) override {
        Log("block " + std::to_string(x) + " " + std::to_string(row) + " " + std::to_string(rows));
    }
    void ReaderDrawCard() override { Log("card"); }
    void ReaderReleaseCard() override { Log("release"); }

private:
    void Log(const std::string& what) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_events.push_back({what, GetTickCount()});
        }
        // Called after the lock is released. A handler may block, or the test thread may read the
        // log meanwhile; with the non-recursive mutex still held, either could deadlock.
        if (onEvent) onEvent(what);
    }

    std::mutex m_lock;
    std::vector<Event> m_events;
};

// Real-time wait of the test thread; it never moves the virtual clock.
bool WaitFor(const std::function<bool()>& pred, int ms = 20000) {
    // The condition is tested before the deadline, so one that already holds returns true at once.
    // On a timeout the result is false, which callers turn into a fatal failure.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Used where something must not happen: it gives the reader thread real time in which a wrong step
// would show up in the log.
void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The reveal blocks of a list of columns, top to bottom, as the log names them.
std::vector<std::string> Blocks(std::initializer_list<int> columns) {
    std::vector<std::string> out;
    // A column is 212 rows high in blocks of 4, which makes 53 blocks. The three upper columns
    // give 159 entries and the two lower ones 106.
    for (int x : columns)
        for (int row = 0; row < 212; row += 4) out.push_back("block " + std::to_string(x) + " " + std::to_string(row) + " 4");
    return out;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In virtual time only the reader's sleeps move the clock while it reads, so
// the ticks in the log measure the reader's own pacing exactly.
class VirtualReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        crt::ClearStopRequest();
        crt::SetVirtualTime(true);
        // The globals outlive a reader. A tick left by an earlier test could make the first upper
        // verse wait for a gap, and a cleared reveal option would hide a lower verse read alone.
        g_dwLastLowerEnd = 0;
        g_bReadGraphic = 1;
    }
    void TearDown() override {
        // The reader is joined while virtual time is still on, so its remaining sleeps do not
        // switch to the real clock halfway.
        m_reader.StopReader();
        crt::SetVirtualTime(false);
        crt::ClearStopRequest();
    }
    // A second call relies on the request taking back the done flag of the previous reading;
    // otherwise the wait would end at once. The assertion leaves only this helper, and the calling
    // test continues.
    void Read(int upper, int lower) {
        m_reader.RequestReading(upper, lower);
        ASSERT_TRUE(WaitFor([&] { return m_reader.IsDone() != 0; }));
    }
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        for (const Event& e : m_reader.Events()) out.push_back(e.what);
        return out;
    }

    LoggingReader m_reader;
};

TEST_F(VirtualReaderTest, AWholePoemTurnsTheCardThenRevealsBothVersesWithTheirVoices) {
    m_reader.StartReader();
    m_reader.SetIntervals(0, 1000);
    std::vector<int> flagsAtLowerLoad;
    // Runs on the reader thread just before the lower voice would load, which is a moment the test
    // thread could not hit reliably by polling.
    m_reader.onEvent = [&](const std::string& what) {
        if (what == "voice Uta\\0072.mp3")
            flagsAtLowerLoad = {m_reader.IsPending(), m_reader.IsPlaying(), m_reader.IsDone()};
    };
    Read(7, 7);

    // The upper face is drawn before its voice is loaded, the lower face after it. No turn frames
    // appear between the verses, because the card turns once per request.
    std::vector<std::string> expected = {"prepare 7 upper"};
    for (int f = 0; f < 10; ++f) expected.push_back("turn " + std::to_string(f));
    expected.push_back("face");
    expected.push_back("voice Uta\\0071.mp3");
    expected = Concat(expected, Blocks({92, 72, 52}));
    expected = Concat(expected, {"prepare 7 lower", "voice Uta\\0072.mp3", "face"});
    expected = Concat(expected, Blocks({32, 12}));
    expected.push_back("release");
    EXPECT_EQ(expected, Log());
    // Between the verses the request is neither pending nor done.
    EXPECT_EQ((std::vector<int>{0, 1, 0}), flagsAtLowerLoad);
    EXPECT_FALSE(m_reader.IsPlaying());
    EXPECT_FALSE(m_reader.IsPending());

    // 40 ms per turn frame, 25 ms per upper block, the lower delay, 45 ms per lower block.
    EXPECT_EQ(40u, m_reader.TickOf("turn 1") - m_reader.TickOf("turn 0"));
    // Each block is followed by its sleep, the last one included, so 3 * 53 blocks give 159 sleeps
    // of 25 ms, or 3975 ms, before the lower card is prepared.
    EXPECT_EQ(3 * 53 * 25u, m_reader.TickOf("prepare 7 lower") - m_reader.TickOf("block 92 0 4"));
    // Index 1 picks the second face, the one of the lower verse. The delay lies between showing
    // that face and revealing its first block.
    EXPECT_EQ(1000u, m_reader.TickOf("block 32 0 4") - m_reader.TickOf("face", 1));
    EXPECT_EQ(2 * 53 * 45u, m_reader.TickOf("release") - m_reader.TickOf("block 32 0 4"));
    // Equal ticks mean that no sleep lies between noting the end of the lower verse and releasing
    // the card. The gap before the next upper verse counts from here.
    EXPECT_EQ(m_reader.TickOf("release"), g_dwLastLowerEnd.load());
}

TEST_F(VirtualReaderTest, TheOpeningPoemAndSingleVersesUseTheirOwnVoiceFiles) {
    struct Case {
        int upper, lower;
        std::vector<std::string> voices;
        const char* prepared;
    } cases[] = {
        {-1, 0, {"voice Uta\\0001.mp3"}, "prepare -1 upper"},
        {0, -1, {"voice Uta\\0002.mp3"}, "prepare -1 lower"},
        {-1, -1, {"voice Uta\\0001.mp3", "voice Uta\\0002.mp3"}, "prepare -1 upper"},
        {0, -2, {"voice Uta\\0003.mp3"}, "prepare -1 lower"},
        {12, 0, {"voice Uta\\0121.mp3"}, "prepare 12 upper"},
        {0, 100, {"voice Uta\\1002.mp3"}, "prepare 100 lower"},
    };
    m_reader.StartReader();
    // The expected names are the same in both rounds: with the voice option off the load hook is
    // still called, and turn frames and blocks are unchanged.
    for (bool speaks : {true, false}) {
        m_reader.speaks = speaks;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.upper) + "," + std::to_string(c.lower) + (speaks ? " voice on" : " voice off"));
            m_reader.Clear();
            Read(c.upper, c.lower);
            EXPECT_EQ(c.voices, m_reader.Names("voice"));
            // The first entry must be the card's preparation, ahead of any turn frame or voice.
            // With both verses asked for, it is the upper one.
            EXPECT_EQ(c.prepared, Log().front());
            // A lower verse alone is shown without the card turn.
            EXPECT_EQ(c.upper != 0 ? 10 : 0, m_reader.Count("turn"));
            EXPECT_EQ(53 * (c.upper != 0 ? 3 : 0) + 53 * (c.lower != 0 ? 2 : 0), m_reader.Count("block"));
        }
    }
    // The opening poem waits 3 s after its voice is loaded, and 1 s more before
    // its lower verse when both are read in one request.
    m_reader.Clear();
    Read(-1, -1);
    EXPECT_EQ(3000u, m_reader.TickOf("block 92 0 4") - m_reader.TickOf("voice Uta\\0001.mp3"));
    EXPECT_EQ(1000u, m_reader.TickOf("block 32 0 4") - m_reader.TickOf("face", 1));
    int random = m_reader.m_nRandomCard;
    EXPECT_GE(random, 1);
    EXPECT_LE(random, 100);
}

TEST_F(VirtualReaderTest, TheNextUpperVerseWaitsForTheGapAfterTheLastLowerVerse) {
    m_reader.StartReader();
    m_reader.SetIntervals(2000, 0);
    // The next request is made while the lower verse is being read.
    m_reader.onEvent = [&](const std::string& what) {
        // The request comes from a hook on the reader thread itself, so the reader must not hold
        // the request lock while it calls hooks, and must keep the new pair until the current
        // reading ends.
        if (what == "voice Uta\\0072.mp3") m_reader.RequestReading(8, 0);
    };
    m_reader.RequestReading(7, 7);
    // Two releases are counted instead of testing the done flag, since the second request overlaps
    // the first reading.
    ASSERT_TRUE(WaitFor([&] { return m_reader.Count("release") == 2; }));
    DWORD lowerEnd = m_reader.TickOf("release");
    EXPECT_EQ(std::vector<std::string>({"voice Uta\\0071.mp3", "voice Uta\\0072.mp3", "voice Uta\\0081.mp3"}),
              m_reader.Names("voice"));
    // Index 1 is the first block of poem 8. The ten turn frames of 40 ms have to fit inside the
    // 2000 ms gap: added after it, they would give about 2400. The 20 ms above the gap leave room
    // for polling.
    DWORD gap = m_reader.TickOf("block 92 0 4", 1) - lowerEnd;
    EXPECT_GE(gap, 2000u);
    EXPECT_LT(gap, 2020u);
}

TEST_F(VirtualReaderTest, WithoutTheRevealNothingIsDrawnButThePacingStays) {
    m_reader.StartReader();
    m_reader.SetIntervals(0, 500);
    DWORD spans[2];
    for (int i = 0; i < 2; ++i) {
        m_reader.graphic = i == 0;
        m_reader.Clear();
        Read(9, 9);
        // The log is cleared at the start of each round, so the spans are measured separately and
        // the log compared below is that of the round without the reveal.
        spans[i] = m_reader.TickOf("release") - m_reader.TickOf("prepare 9 upper");
        EXPECT_EQ(i == 0 ? 1 : 0, g_bReadGraphic.load());
    }
    EXPECT_EQ(std::vector<std::string>({"prepare 9 upper", "voice Uta\\0091.mp3", "prepare 9 lower",
                                        "voice Uta\\0092.mp3", "release"}),
              Log());
    EXPECT_EQ(spans[0], spans[1]);
    // The sum is 400 for the turn, 3975 for the upper blocks, 500 for the delay and 4770 for the
    // lower blocks: 9645 ms, although nothing was drawn.
    EXPECT_EQ(10 * 40u + 3 * 53 * 25u + 500u + 2 * 53 * 45u, spans[1]);

    // A lower verse alone follows the option as it was at the last upper verse.
    m_reader.graphic = true;
    // The option is on again, but a request without an upper verse does not sample it, so
    // g_bReadGraphic is still 0. Reading the live option would give 106 blocks.
    m_reader.Clear();
    Read(0, 9);
    EXPECT_EQ(0, m_reader.Count("block"));
}

TEST_F(VirtualReaderTest, PauseHoldsTheRevealUntilResume) {
    m_reader.StartReader();
    m_reader.SetCardPosition(10, 20, 0x123456, TRUE);
    m_reader.onEvent = [&](const std::string& what) {
        // Row 40 is the eleventh block of the first column (0, 4, ... 40). Pausing inside its hook
        // makes the stopping point exact: the block is logged, the twelfth is not.
        if (what == "block 92 40 4") m_reader.Pause();
    };
    m_reader.RequestReading(3, 3);
    ASSERT_TRUE(WaitFor([&] { return m_reader.Count("block") == 11; }));
    RealSleep(50);
    EXPECT_EQ(11, m_reader.Count("block"));
    EXPECT_TRUE(m_reader.IsPaused());
    EXPECT_FALSE(m_reader.IsDone());
    m_reader.Resume();
    ASSERT_TRUE(WaitFor([&] { return m_reader.IsDone() != 0; }));
    // All 3 + 2 columns are complete, so the pause neither skipped nor repeated a block.
    EXPECT_EQ(53 * 5, m_reader.Count("block"));
    EXPECT_EQ(0, m_reader.Count("turn"));  // no card turn asked for
}

TEST_F(VirtualReaderTest, AbortEndsTheReadingWithTheWholeCardAndTheReaderReadsOn) {
    // Without a reader nothing clears the flag: the wait must still return.
    m_reader.AbortReading(TRUE);
    EXPECT_EQ(1, m_reader.m_bAbort.load());

    m_reader.StartReader();
    // Idle: the reader clears the flag at its next poll.
    m_reader.AbortReading(TRUE);
    EXPECT_EQ(0, m_reader.m_bAbort.load());

    std::atomic<bool> midway{false};
    // Holds the reader inside the first block of the second column until the abort flag is up. In
    // virtual time the sleeps cost little real time, and the reading could otherwise be over
    // before the test thread aborts.
    m_reader.onEvent = [&](const std::string& what) {
        if (what == "block 72 0 4") {
            midway = true;
            while (!m_reader.m_bAbort) std::this_thread::yield();
        }
    };
    m_reader.RequestReading(4, 4);
    ASSERT_TRUE(WaitFor([&] { return midway.load(); }));
    m_reader.AbortReading(TRUE);
    // An aborted reading leaves all three flags down, so a caller can tell it from a finished one
    // by the missing done flag.
    EXPECT_FALSE(m_reader.IsDone());
    EXPECT_FALSE(m_reader.IsPending());
    EXPECT_FALSE(m_reader.IsPlaying());
    std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 2u);
    // The abort comes during block 54 of the upper verse, yet the entry before the release is the
    // whole card, so no half-revealed verse stays on view.
    EXPECT_EQ("card", log[log.size() - 2]);
    EXPECT_EQ("release", log.back());
    EXPECT_EQ(0, m_reader.Count("prepare 4 lower"));

    // Poem 5 reveals the same column. With the handler left in place, its first block would wait
    // for an abort that does not come.
    m_reader.onEvent = nullptr;
    m_reader.Clear();
    Read(5, 0);
    EXPECT_EQ(std::vector<std::string>({"voice Uta\\0051.mp3"}), m_reader.Names("voice"));
}

TEST_F(VirtualReaderTest, RequestsArriveWholeUpperVerseFirst) {
    m_reader.StartReader();
    m_reader.SetCardPosition(0, 0, 0, TRUE);
    // Repeated because the two threads meet at a different point each round. A pair picked up
    // half-written would show as a missing voice or as a voice of the previous poem.
    for (int poem = 1; poem <= 30; ++poem) {
        m_reader.Clear();
        m_reader.RequestReading(poem, poem);
        ASSERT_TRUE(WaitFor([&] { return m_reader.IsDone() != 0; }));
        std::vector<std::string> voices = m_reader.Names("voice");
        ASSERT_EQ(2u, voices.size()) << poem;
        // substr(6) drops the leading "voice " of the log entry.
        EXPECT_EQ(CPoemReader::UpperVoiceName(poem).str(), voices[0].substr(6));
        EXPECT_EQ(CPoemReader::LowerVoiceName(poem).str(), voices[1].substr(6));
    }
}

TEST_F(VirtualReaderTest, PumpWaitSleepsItsTimeUnlessTheProgramStops) {
    DWORD start = GetTickCount();
    EXPECT_TRUE(CPoemReader::PumpWait(0));
    EXPECT_EQ(start, GetTickCount());
    // 125 is not a multiple of the 10 ms slice, so the exact result shows that the last slice is
    // cut to what is left.
    EXPECT_TRUE(CPoemReader::PumpWait(125));
    EXPECT_EQ(125u, GetTickCount() - start);
    crt::RequestStop();
    start = GetTickCount();
    EXPECT_FALSE(CPoemReader::PumpWait(5000));
    EXPECT_LE(GetTickCount() - start, 10u);
}

TEST_F(VirtualReaderTest, StopWithoutAReaderReturnsAtOnce) {
    m_reader.StopReader();
    EXPECT_EQ(CPoemReader::READER_STOPPED, m_reader.m_nReaderState.load());
    EXPECT_EQ(nullptr, g_hReaderThread.load());
    m_reader.StartReader();
    // The handle is the address of the reader object, not a system thread handle, so it can be
    // compared but not passed to thread functions.
    EXPECT_EQ(static_cast<HANDLE>(&m_reader), g_hReaderThread.load());
    m_reader.StopReader();
    EXPECT_EQ(nullptr, g_hReaderThread.load());
}

// Real time, with the null audio device: the voice of a reading.
class VoiceReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_nullDriver);
        crt::ClearStopRequest();
        ASSERT_TRUE(InitDirectSound(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99))));
        g_dwLastLowerEnd = 0;
        m_reader.SetIntervals(0, 0);
    }
    void TearDown() override {
        // The reader is stopped before the sound system is released, because its thread may still
        // be playing or loading a voice.
        m_reader.StopReader();
        ReleaseDirectSound();
        crt::ClearStopRequest();
    }
    // Every voice name is served from one file of the test folder.
    // The voice is loaded on the reader thread; the flag says when the test may
    // look at it.
    void ServeVoice(const std::string& file) {
        std::string relative = m_dir.Relative(file);
        // The path is captured by value, since the handler runs on the reader thread after this
        // function has returned.
        m_reader.loadVoice = [this, relative](CSound* voice, const CString&) {
            voice->Load(nullptr, CString(relative.c_str()), 0);
            m_voiceLoaded = true;
        };
    }

    std::atomic<bool> m_voiceLoaded{false};
    // Declared before the reader, so it is destroyed after it: the folder and the flag above
    // outlive the thread that uses them.
    soundtest::ProgramSubfolder m_dir;
    LoggingReader m_reader;
};

TEST_F(VoiceReaderTest, PauseHoldsTheVoiceAndAStoppedReaderSilencesIt) {
    // Eight seconds of tone (22050 * 8 samples), so that silence during the test comes from the
    // pause or the stop and not from the end of the voice.
    m_dir.Write("verse.mp3", soundtest::EncodeMp3(22050, 1, 48, soundtest::Sine(22050 * 8, 22050, 440), {}));
    ServeVoice("verse.mp3");
    m_reader.StartReader();
    m_reader.SetCardPosition(814, 208, 0, TRUE);
    m_reader.RequestReading(1, 1);
    ASSERT_TRUE(WaitFor([&] { return m_voiceLoaded.load(); }, 5000));
    ASSERT_TRUE(WaitFor([&] { return m_reader.m_voice.IsPlaying() != 0; }, 5000));
    EXPECT_TRUE(m_reader.IsPlaying());

    m_reader.Pause();
    ASSERT_TRUE(WaitFor([&] { return m_reader.m_voice.IsPlaying() == 0; }, 1000));
    // Counted once the voice is silent, when the reader has already acted on the pause; counting
    // straight after Pause() could miss a block still being drawn.
    int blocks = m_reader.Count("block");
    RealSleep(200);
    EXPECT_EQ(blocks, m_reader.Count("block"));
    EXPECT_FALSE(m_reader.m_voice.IsPlaying());
    m_reader.Resume();
    ASSERT_TRUE(WaitFor([&] { return m_reader.m_voice.IsPlaying() != 0; }, 1000));
    ASSERT_TRUE(WaitFor([&] { return m_reader.Count("block") > blocks; }, 1000));

    m_reader.StopReader();
    EXPECT_EQ(CPoemReader::READER_STOPPED, m_reader.m_nReaderState.load());
    EXPECT_FALSE(m_reader.m_voice.IsPlaying());
    // Stopping in mid-verse also frees the sound buffer, and the request is not reported as done.
    EXPECT_EQ(nullptr, m_reader.m_voice.m_buffer.m_pBuffer);
    EXPECT_FALSE(m_reader.IsDone());
}

TEST_F(VoiceReaderTest, AReaderInALongLoadEndsAndNeverClearsItsSuccessor) {
    // A load that takes longer than any give-up time would have allowed.
    std::atomic<bool> loading{false}, loaded{false};
    // This handler ignores the stop, so StopReader has to wait out the full 2.5 s.
    m_reader.loadVoice = [&](CSound*, const CString&) {
        loading = true;
        RealSleep(2500);
        loaded = true;
    };
    m_reader.StartReader();
    m_reader.RequestReading(2, 0);
    ASSERT_TRUE(WaitFor([&] { return loading.load(); }, 5000));
    m_reader.StopReader();
    // Joined, not abandoned: the load is over and the reading ended after it.
    EXPECT_TRUE(loaded.load());
    EXPECT_EQ(CPoemReader::READER_STOPPED, m_reader.m_nReaderState.load());
    EXPECT_EQ(1, m_reader.Count("release"));
    // The stop is noticed after the load and before the first block, while the card is still
    // released exactly once.
    EXPECT_EQ(0, m_reader.Count("block"));

    m_reader.loadVoice = nullptr;
    m_reader.StartReader();
    // Gives a leftover of the first thread time to act. A late cleanup would reset the handle or
    // the state that the second start has set.
    RealSleep(400);
    EXPECT_EQ(static_cast<HANDLE>(&m_reader), g_hReaderThread.load());
    EXPECT_EQ(CPoemReader::READER_RUNNING, m_reader.m_nReaderState.load());
}

TEST_F(VoiceReaderTest, TheProgramStopEndsAReaderInTheMiddleOfAnMp3Load) {
    // Long enough that its decoding takes a good while.
    m_dir.Write("long.mp3", soundtest::EncodeMp3(22050, 1, 64, soundtest::Sine(22050 * 240, 22050, 300), {}));
    std::string relative = m_dir.Relative("long.mp3");
    // -1 means the load has not returned, 0 that it returned without a buffer, 1 that it
    // completed; the check for 0 thus also rules out a load that was not reached.
    std::atomic<int> loaded{-1};
    m_reader.loadVoice = [&](CSound* voice, const CString&) {
        voice->Load(nullptr, CString(relative.c_str()), 0);
        loaded = voice->m_buffer.m_pBuffer != nullptr;
    };
    m_reader.StartReader();
    m_reader.RequestReading(3, 0);
    ASSERT_TRUE(WaitFor([&] { return m_reader.Count("voice") == 1; }, 5000));
    // The "voice" entry is logged just before the load, so this short wait lets the decoder get
    // under way before the stop is requested.
    RealSleep(20);
    // Requested before StopReader, since the decoding reacts to the program stop; StopReader then
    // joins without waiting for all 240 seconds of sound to be decoded.
    crt::RequestStop();
    m_reader.StopReader();
    // The stop reached into the decoding: the load gave up.
    EXPECT_EQ(0, loaded.load());
    EXPECT_EQ(CPoemReader::READER_STOPPED, m_reader.m_nReaderState.load());
    EXPECT_EQ(nullptr, g_hReaderThread.load());
    EXPECT_EQ(nullptr, m_reader.m_voice.m_buffer.m_pBuffer);
    EXPECT_EQ(0, m_reader.Count("block"));
}

}  // namespace
