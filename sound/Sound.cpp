#include "sound/Sound.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/crt/Crt.h"
#include "util/FileUtil.h"
#include "util/ProgramFolders.h"

// One load waiting for, or under, a worker.
struct SoundLoad {
    CSoundBuffer* buffer;
    std::string path;
    enum State { Queued, Running, Done } state = Queued;
    // A play asked for before the load ended starts when it ends, unless a stop
    // came after it; taken once the end has looked at it.
    bool taken = false;
    bool play = false;
    BOOL loop = FALSE;
};

namespace {

// The process's loaders: a few worker threads, started as loads come and ended
// when none is left. Decodes themselves take turns (the decoder's output storage
// is shared), so the workers overlap reading, decoding and the copies into the
// device's buffers.
class Loaders {
public:
    void Add(const std::shared_ptr<SoundLoad>& load) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queue.push_back(load);
        if (m_workers < kMaxWorkers) {
            ++m_workers;
            std::thread([this] { Work(); }).detach();
        }
    }

    // The load has ended when this returns: made here if still queued.
    void Finish(SoundLoad& load) {
        std::unique_lock<std::mutex> hold(m_lock);
        if (load.state == SoundLoad::Queued) {
            m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                         [&](const std::shared_ptr<SoundLoad>& l) { return l.get() == &load; }),
                          m_queue.end());
            load.state = SoundLoad::Running;
            ++m_running;
            hold.unlock();
            Run(load);
            hold.lock();
            load.state = SoundLoad::Done;
            --m_running;
            m_done.notify_all();
            return;
        }
        m_done.wait(hold, [&] { return load.state == SoundLoad::Done; });
    }

    // Sets the play wanted at the end of the load; false once that end has come.
    bool Request(SoundLoad& load, bool play, BOOL loop) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (load.taken) return false;
        load.play = play;
        load.loop = loop;
        return true;
    }

    // Every load given so far has ended (those still queued are made by the workers).
    void Drain() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_done.wait(hold, [&] { return m_queue.empty() && m_running == 0; });
    }

private:
    static constexpr int kMaxWorkers = 3;
    static constexpr int kWorkerNice = 10;

    void Run(SoundLoad& load) {
        if (!crt::IsStopRequested()) load.buffer->Create(load.path.c_str());
        bool play;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            load.taken = true;
            play = load.play;
        }
        if (play) load.buffer->Play(load.loop);
    }

    void Work() {
        // Behind the threads that draw: the loads fill the idle time of the start.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
        std::unique_lock<std::mutex> hold(m_lock);
        while (!m_queue.empty()) {
            std::shared_ptr<SoundLoad> load = m_queue.front();
            m_queue.pop_front();
            load->state = SoundLoad::Running;
            ++m_running;
            hold.unlock();
            Run(*load);
            hold.lock();
            load->state = SoundLoad::Done;
            --m_running;
            m_done.notify_all();
        }
        --m_workers;
    }

    std::mutex m_lock;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<SoundLoad>> m_queue;
    int m_workers = 0;
    int m_running = 0;
};

// Never destroyed: a worker may still be leaving when the program ends.
Loaders& TheLoaders() {
    static Loaders* loaders = new Loaders;
    return *loaders;
}

}  // namespace

CSound::CSound() : m_nId(0), m_nPlayMode(0) { m_buffer.Clear(); }

CSound::~CSound() {
    Settle();
    m_buffer.Release();
}

void CSound::Settle() {
    if (m_settled.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> hold(m_settleLock);
    if (m_load) {
        TheLoaders().Finish(*m_load);
        m_load.reset();
    }
    m_settled.store(true, std::memory_order_release);
}

BOOL CSound::Load(CWnd*, CString relativeName, int) {
    Settle();
    CString path = JoinPath(GetProgramFolder(), relativeName);
    m_buffer.Create(path);
    return TRUE;
}

BOOL CSound::LoadInBackground(CWnd*, CString relativeName, int) {
    Settle();
    CString path = JoinPath(GetProgramFolder(), relativeName);
    std::lock_guard<std::mutex> hold(m_settleLock);
    m_load = std::make_shared<SoundLoad>();
    m_load->buffer = &m_buffer;
    m_load->path = static_cast<const char*>(path);
    m_settled.store(false, std::memory_order_release);
    TheLoaders().Add(m_load);
    return TRUE;
}

bool CSound::Defer(bool play, BOOL loop) {
    if (m_settled.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> hold(m_settleLock);
    return m_load && TheLoaders().Request(*m_load, play, loop);
}

// Before the load has ended, the play is left for its end: the sound plays whole
// from the start once it is there, and the caller goes on meanwhile.
BOOL CSound::Play(int mode, int*) {
    m_nPlayMode = mode;
    const BOOL loop = mode != 0 && mode != 1;
    if (Defer(true, loop)) return TRUE;
    Settle();
    m_buffer.Play(loop);
    return TRUE;
}

BOOL CSound::Stop() {
    if (Defer(false, FALSE)) return TRUE;  // the new buffer stands at its start
    Settle();
    return m_buffer.StopAndRewind();
}

BOOL CSound::Pause() {
    Settle();
    return m_buffer.Stop();
}

BOOL CSound::Resume() {
    Settle();
    return m_buffer.Resume();
}

BOOL CSound::WaitWhilePlaying(int* keepWaiting) {
    Settle();
    return m_buffer.WaitUntilDone(keepWaiting);
}

BOOL CSound::IsPlaying() {
    Settle();
    return m_buffer.IsPlaying();
}

void CSound::Close() {
    Settle();
    m_buffer.StopAndRewind();
    m_buffer.Release();
}

BOOL InitDirectSound(HWND window) { return CreateSoundDevice(window); }

void OpenDirectSoundInBackground(HWND window) { OpenSoundDeviceInBackground(window); }

// No load may still be making a buffer on the device.
void ReleaseDirectSound() {
    TheLoaders().Drain();
    ReleaseSoundDevice();
}
