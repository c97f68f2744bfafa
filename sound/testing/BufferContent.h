// For tests: the bytes a loaded sound's device buffer holds (the record keeps no
// copy of them once loaded, nor does the audio layer), as the recorder saw them
// go to OpenAL. The recorder must be there before the sound loads.
#pragma once

#include <vector>

#include "platform/audio/testing/UploadRecorder.h"
#include "sound/SoundBuffer.h"

namespace soundtest {

inline std::vector<BYTE> BufferContent(const audiotest::UploadRecorder& uploads, const CSoundBuffer& b) {
    if (!b.m_pBuffer) return {};
    std::vector<BYTE> bytes = uploads.Content(b.m_pBuffer);
    if (bytes.size() > b.m_dwDataBytes) bytes.resize(b.m_dwDataBytes);
    return bytes;
}

}  // namespace soundtest
