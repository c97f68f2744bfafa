#include "learning/VoiceThread.h"


#include "game/GameHost.h"
#include "platform/crt/Crt.h"
#include "sound/Sound.h"

CVoiceThread::CVoiceThread(Hooks hooks) : m_hooks(std::move(hooks)) {
    if (!m_hooks.load) m_hooks.load = [](CSound& sound, const CString& name) { sound.Load(nullptr, name, 1); };
}

CVoiceThread::~CVoiceThread() { Quit(); }

void CVoiceThread::Start() {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_thread.joinable()) return;
    m_nVoicePoem.store(-1);
    m_bVoicePlay.store(0);
    m_bVoiceStop.store(0);
    m_bVoiceQuit.store(0);
    m_bRunning.store(TRUE);
    m_thread = crt::StartThread([this] { Proc(); });
}

void CVoiceThread::Quit() {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_thread.joinable()) return;
    m_bVoiceQuit.store(1, std::memory_order_release);
    m_thread.join();
    m_bVoiceQuit.store(0);
}

void CVoiceThread::Play(int poem) {
    // The poem first: the thread reads it after it has seen the flag.
    m_nVoicePoem.store(poem, std::memory_order_relaxed);
    m_bVoicePlay.store(1, std::memory_order_release);
}

void CVoiceThread::Stop() { m_bVoiceStop.store(1, std::memory_order_release); }

CString CVoiceThread::UpperVoiceName(int poem) {
    CString name;
    name.Format("Uta\\%03d1.mp3", poem);
    return name;
}

CString CVoiceThread::LowerVoiceName(int poem) {
    CString name;
    name.Format("Uta\\%03d2.mp3", poem);
    return name;
}

bool CVoiceThread::Ending() const {
    return m_bVoiceQuit.load(std::memory_order_acquire) != 0 || crt::IsStopRequested();
}

bool CVoiceThread::VoiceSleep(int ms) {
    if (Ending()) return false;
    return !crt::Doze(static_cast<DWORD>(ms > 0 ? ms : 0), [this] { return Ending(); });
}

bool CVoiceThread::Step(CSound& sound, Reading& r) {
    if (!VoiceSleep(kPollMs)) return false;
    if (m_bVoiceStop.exchange(0, std::memory_order_acq_rel)) {
        r.playing = false;
        sound.Stop();
        sound.Close();
    }
    if (m_bVoicePlay.exchange(0, std::memory_order_acq_rel)) {
        const int poem = m_nVoicePoem.load(std::memory_order_relaxed);
        if (r.playing) {
            // A reading is cut off by the short sound before the new one starts.
            sound.Pause();
            if (m_hooks.interrupt) m_hooks.interrupt();
            if (!VoiceSleep(kSettleMs)) return false;
            sound.Close();
            if (!VoiceSleep(kSettleMs)) return false;
        }
        r.playing = false;
        sound.Close();
        m_hooks.load(sound, UpperVoiceName(poem));
        sound.Play(1, nullptr);
        r.poem = poem;
        r.firstVerse = true;
        r.playing = true;
        return VoiceSleep(kSettleMs);
    }
    if (!r.playing || sound.IsPlaying()) return true;
    // The verse has ended (a voice that did not load ends at once).
    sound.Stop();
    sound.Close();
    if (!r.firstVerse) {
        r.playing = false;
        return true;
    }
    if (!VoiceSleep(kBetweenVersesMs)) return false;
    // A stop or another poem asked for during the pause: the next step acts on
    // it, and the lower verse of this one is not begun.
    if (m_bVoiceStop.load(std::memory_order_acquire) || m_bVoicePlay.load(std::memory_order_acquire)) return true;
    m_hooks.load(sound, LowerVoiceName(r.poem));
    sound.Play(1, nullptr);
    r.firstVerse = false;
    return VoiceSleep(kSettleMs);
}

void CVoiceThread::Proc() {
    CSound sound;
    Reading reading;
    for (;;) {
        try {
            if (!Step(sound, reading)) break;
        } catch (const CSceneStop&) {
            break;
        } catch (...) {
            // One bad file or sound ends that reading, not the thread.
            reading.playing = false;
            sound.Close();
        }
    }
    sound.Close();
    m_bRunning.store(FALSE);
}
