// The memorisation scene's voice thread: reads a poem aloud from its two voice
// files, upper verse, a pause, lower verse. The scene asks through request
// flags; the thread polls them every 100 ms. The thread is joined by Quit and by
// the destructor, and every sleep of it gives up at once on quit or on the
// program's stop, so it never outlives its owner.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/text/CString.h"

class CSound;

class CVoiceThread {
public:
    struct Hooks {
        // Loads a voice file (relative to the program folder) into the sound.
        std::function<void(CSound& sound, const CString& name)> load;
        // Plays the short sound that cuts off a reading.
        std::function<void()> interrupt;
    };

    static constexpr int kPollMs = 100;
    static constexpr int kSettleMs = 200;
    static constexpr int kBetweenVersesMs = 900;

    explicit CVoiceThread(Hooks hooks);
    ~CVoiceThread();
    CVoiceThread(const CVoiceThread&) = delete;
    CVoiceThread& operator=(const CVoiceThread&) = delete;

    // Clears the requests and starts the thread (once; again after Quit).
    void Start();
    // Raises quit and joins; at once when no thread runs.
    void Quit();
    BOOL IsRunning() const { return m_bRunning.load(); }

    // Requests, from any thread. A request given twice within one poll counts once.
    void Play(int poem);
    void Stop();

    static CString UpperVoiceName(int poem);
    static CString LowerVoiceName(int poem);

    std::atomic<int> m_bVoiceQuit{0};
    std::atomic<int> m_bVoicePlay{0};
    std::atomic<int> m_bVoiceStop{0};
    std::atomic<int> m_nVoicePoem{-1};

private:
    struct Reading {
        bool playing = false;
        bool firstVerse = false;
        int poem = 0;
    };
    void Proc();
    // One poll: false when the thread is to end.
    bool Step(CSound& sound, Reading& reading);
    // false when quit or the program's stop came during the sleep.
    bool VoiceSleep(int ms);
    bool Ending() const;

    Hooks m_hooks;
    std::mutex m_threadMutex;
    std::thread m_thread;
    std::atomic<BOOL> m_bRunning{FALSE};
};
