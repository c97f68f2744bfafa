// For tests: the bytes a loaded sound's device buffer holds (the record keeps no
// copy of them once loaded).
#pragma once

#include <vector>

#include "sound/SoundBuffer.h"

namespace soundtest {

inline std::vector<BYTE> BufferContent(const CSoundBuffer& b) {
    LPVOID part = nullptr;
    DWORD bytes = 0;
    if (!b.m_pBuffer || FAILED(b.m_pBuffer->Lock(0, b.m_dwDataBytes, &part, &bytes, nullptr, nullptr, 0))) return {};
    std::vector<BYTE> out(static_cast<BYTE*>(part), static_cast<BYTE*>(part) + bytes);
    b.m_pBuffer->Unlock(part, bytes, nullptr, 0);
    return out;
}

}  // namespace soundtest
