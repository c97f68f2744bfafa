// For tests: what each device buffer handed to OpenAL, kept as the bytes the
// buffer holds (OpenAL gives none back) and as the list of uploads.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/audio/DirectSound.h"

namespace audiotest {

struct Upload {
    audio::UploadNote::Kind kind;
    DWORD offset;
    DWORD size;
};

// Watches every buffer while it lives; one at a time.
class UploadRecorder {
public:
    UploadRecorder() {
        audio::SetUploadObserver([this](const audio::UploadNote& note) { Take(note); });
    }
    ~UploadRecorder() { audio::SetUploadObserver(nullptr); }
    UploadRecorder(const UploadRecorder&) = delete;
    UploadRecorder& operator=(const UploadRecorder&) = delete;

    std::vector<BYTE> Content(const IDirectSoundBuffer* buffer) const {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_buffers.find(buffer);
        return it == m_buffers.end() ? std::vector<BYTE>() : it->second.bytes;
    }
    std::vector<Upload> Uploads(const IDirectSoundBuffer* buffer) const {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_buffers.find(buffer);
        return it == m_buffers.end() ? std::vector<Upload>() : it->second.uploads;
    }

private:
    struct Seen {
        std::vector<BYTE> bytes;
        std::vector<Upload> uploads;
    };

    void Take(const audio::UploadNote& note) {
        std::lock_guard<std::mutex> hold(m_lock);
        Seen& seen = m_buffers[note.buffer];
        // A new buffer may stand where a released one stood.
        if (note.kind == audio::UploadNote::CREATED) seen.uploads.clear();
        if (note.kind != audio::UploadNote::PART) {
            seen.bytes.assign(note.bytes, note.bytes + note.size);
        } else {
            if (seen.bytes.size() < note.offset + note.size) seen.bytes.resize(note.offset + note.size);
            std::copy(note.bytes, note.bytes + note.size, seen.bytes.begin() + note.offset);
        }
        seen.uploads.push_back(Upload{note.kind, note.offset, note.size});
    }

    mutable std::mutex m_lock;
    std::map<const IDirectSoundBuffer*, Seen> m_buffers;
};

}  // namespace audiotest
