/*
 * Walks the chunks of a RIFF file that lies in the caller's memory. Opening makes a small record
 * of the block, its size and one position, which reading, seeking, descending and ascending all
 * move. A search starts at that position, so a caller descends into the RIFF, then to a chunk,
 * reads its body and ascends before looking for the next. The bytes are neither copied nor freed
 * here.
 */
#include "platform/wave/Mmio.h"

#include <cstring>
#include <new>

struct MmioFile {
    const BYTE* data;
    uint64_t size;
    uint64_t pos;
};

namespace {

bool ReadAt(const MmioFile* f, uint64_t at, void* out, uint64_t count) {
    // The first test keeps the subtraction from wrapping. With size 10, reading 4 bytes at 8 fails
    // because only 2 are left.
    if (at > f->size || f->size - at < count) return false;
    std::memcpy(out, f->data + at, static_cast<size_t>(count));
    return true;
}

DWORD Le32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

HMMIO mmioOpenA(char* path, LPMMIOINFO info, DWORD flags) {
    UINT error = MMSYSERR_NOERROR;
    if (path != nullptr || info == nullptr || info->fccIOProc != FOURCC_MEM) {
        error = MMIOERR_CANNOTOPEN;
    } else if ((flags & (MMIO_WRITE | MMIO_READWRITE)) != 0 || info->cchBuffer < 0 ||
               (info->pchBuffer == nullptr && info->cchBuffer != 0)) {
        error = MMSYSERR_INVALPARAM;
    }
    MmioFile* f = nullptr;
    if (error == MMSYSERR_NOERROR) {
        f = new (std::nothrow) MmioFile{reinterpret_cast<const BYTE*>(info->pchBuffer),
                                        static_cast<uint64_t>(info->cchBuffer), 0};
        if (!f) error = MMIOERR_OUTOFMEMORY;
    }
    // Also written on success, so an old error does not linger in the caller's record.
    if (info) info->wErrorRet = error;
    return f;
}

MMRESULT mmioClose(HMMIO mmio, UINT) {
    if (!mmio) return MMSYSERR_INVALHANDLE;
    delete mmio;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO mmio, char* buffer, LONG count) {
    if (!mmio || count < 0 || (count > 0 && !buffer)) return -1;
    // A seek or ascend may leave the position past the end, which counts as nothing left.
    uint64_t left = mmio->pos < mmio->size ? mmio->size - mmio->pos : 0;
    uint64_t n = static_cast<uint64_t>(count) < left ? static_cast<uint64_t>(count) : left;
    if (n) std::memcpy(buffer, mmio->data + mmio->pos, static_cast<size_t>(n));
    mmio->pos += n;
    return static_cast<LONG>(n);
}

LONG mmioSeek(HMMIO mmio, LONG offset, int origin) {
    if (!mmio) return -1;
    int64_t base;
    switch (origin) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<int64_t>(mmio->pos); break;
        case SEEK_END: base = static_cast<int64_t>(mmio->size); break;
        default: return -1;
    }
    // Computed in 64 bits so the sum cannot overflow. A position past the end is accepted as long
    // as it fits the LONG result.
    int64_t to = base + offset;
    if (to < 0 || to > 0x7FFFFFFF) return -1;
    mmio->pos = static_cast<uint64_t>(to);
    return static_cast<LONG>(to);
}

MMRESULT mmioDescend(HMMIO mmio, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags) {
    if (!mmio || !ck) return MMSYSERR_INVALPARAM;
    const UINT find = flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    // Nonzero when more than one search flag is set: 0x30 & 0x2F is 0x20, while 0x10 & 0x0F is 0.
    if (find & (find - 1)) return MMSYSERR_INVALFLAG;

    // The search never leaves the parent chunk.
    uint64_t end = mmio->size;
    if (parent) {
        uint64_t parentEnd = static_cast<uint64_t>(parent->dwDataOffset) + parent->cksize;
        if (parentEnd < end) end = parentEnd;
    }
    FOURCC wantId = 0;
    if (find == MMIO_FINDCHUNK) wantId = ck->ckid;
    if (find == MMIO_FINDRIFF) wantId = FOURCC_RIFF;
    if (find == MMIO_FINDLIST) wantId = FOURCC_LIST;
    // Taken before the search, since a match overwrites ck. A failed search leaves ck and the
    // position unchanged.
    const FOURCC wantType = ck->fccType;

    uint64_t at = mmio->pos;
    for (;;) {
        BYTE header[8];
        if (at + 8 > end || !ReadAt(mmio, at, header, 8)) return MMIOERR_CHUNKNOTFOUND;
        MMCKINFO found{};
        found.ckid = Le32(header);
        found.cksize = Le32(header + 4);
        found.dwDataOffset = static_cast<DWORD>(at + 8);
        uint64_t dataAt = at + 8;
        bool hasType = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
        if (hasType) {
            BYTE type[4];
            if (dataAt + 4 > end || !ReadAt(mmio, dataAt, type, 4)) return MMIOERR_CHUNKNOTFOUND;
            found.fccType = Le32(type);
        }
        bool match = find == 0 || (found.ckid == wantId && (find == MMIO_FINDCHUNK || found.fccType == wantType));
        if (match) {
            *ck = found;
            // For RIFF and LIST the position goes past the form type to the first inner chunk,
            // while dwDataOffset stays in front of it because cksize counts those 4 bytes.
            mmio->pos = dataAt + (hasType ? 4 : 0);
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to an even length.
        at = dataAt + found.cksize + (found.cksize & 1);
    }
}

MMRESULT mmioAscend(HMMIO mmio, LPMMCKINFO ck, UINT) {
    if (!mmio || !ck) return MMSYSERR_INVALPARAM;
    // Depends on ck alone, not on how much was read: data at 20 with size 1 leads to 22.
    uint64_t to = static_cast<uint64_t>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
    if (to > 0x7FFFFFFF) return MMIOERR_CANNOTSEEK;
    mmio->pos = to;
    return MMSYSERR_NOERROR;
}
