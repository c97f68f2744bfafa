// The RIFF WAVE loader on a whole file held in memory: the sound's PCM format
// and data, converted to 16-bit PCM when the file's data are compressed.
// Text-free, so that it also builds without the project's character-set flags.
#pragma once

#include "platform/wave/WaveFormat.h"

// On success *formatBlock (the PCM format, at least 18 bytes) and *dataBlock
// (*dataBytes bytes of PCM) are new[] blocks that the caller owns. On failure
// nothing is allocated. Chunk sizes count only as far as the file's bytes go.
BOOL LoadWaveData(const BYTE* file, DWORD size, BYTE** formatBlock, BYTE** dataBlock, DWORD* dataBytes);
