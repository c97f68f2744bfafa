// Chunk-level reading of RIFF files held in memory, in the shape of the Windows
// multimedia file calls. Only memory files (FOURCC_MEM over a caller's block) are
// supported: the caller reads the file itself, so this layer never sees a path.
// Text-free, so it also builds without the project's character-set flags.
#pragma once

#include "platform/wave/WaveFormat.h"

struct MmioFile;
typedef MmioFile* HMMIO;

#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
#define FOURCC_MEM mmioFOURCC('M', 'E', 'M', ' ')

// mmioOpen flags
#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_ALLOCBUF 0x00010000

// mmioDescend flags
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)

#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;   // FOURCC_MEM
    UINT wErrorRet;     // why mmioOpenA gave no handle
    LONG cchBuffer;     // bytes of the memory file
    char* pchBuffer;    // the memory file; it must outlive the handle
};
typedef MMIOINFO* LPMMIOINFO;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;       // form type of "RIFF" and "LIST" chunks
    DWORD dwDataOffset;   // offset of the data (of the form type for RIFF and LIST)
    DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;

// path must be NULL, and info a memory file; anything else gives NULL with the
// reason in info->wErrorRet (when info is given).
HMMIO mmioOpenA(char* path, LPMMIOINFO info, DWORD flags);
MMRESULT mmioClose(HMMIO mmio, UINT flags);
// Bytes read (fewer at the end of the file), -1 on a bad handle or count.
LONG mmioRead(HMMIO mmio, char* buffer, LONG count);
// New position, -1 when it would lie before the start.
LONG mmioSeek(HMMIO mmio, LONG offset, int origin);
MMRESULT mmioDescend(HMMIO mmio, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags);
MMRESULT mmioAscend(HMMIO mmio, LPMMCKINFO ck, UINT flags);
