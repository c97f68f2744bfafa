// Conversion of compressed wave data to PCM in the shape of the Audio Compression
// Manager's stream calls. The codecs are libsndfile's: IMA and MS ADPCM, µ-law,
// A-law, floating point, GSM 6.10 and whatever else its WAVE reader decodes.
// Only decoding to 16-bit PCM of the source's own channels and rate is offered.
// Text-free, so it also builds without the project's character-set flags.
#pragma once

#include "platform/wave/WaveFormat.h"

struct AcmStream;
typedef AcmStream* HACMSTREAM;
typedef HACMSTREAM* LPHACMSTREAM;
struct HACMDRIVER__;
typedef HACMDRIVER__* HACMDRIVER;
struct WAVEFILTER;
typedef WAVEFILTER* LPWAVEFILTER;
typedef ULONG_PTR DWORD_PTR;

#define ACMERR_BASE 512
#define ACMERR_NOTPOSSIBLE (ACMERR_BASE + 0)
#define ACMERR_BUSY (ACMERR_BASE + 1)
#define ACMERR_UNPREPARED (ACMERR_BASE + 2)
#define MMSYSERR_NOTSUPPORTED 8

#define ACM_STREAMOPENF_QUERY 0x00000001
#define ACM_STREAMOPENF_ASYNC 0x00000002
#define ACM_STREAMOPENF_NONREALTIME 0x00000004

#define ACM_STREAMSIZEF_SOURCE 0x00000000
#define ACM_STREAMSIZEF_DESTINATION 0x00000001

#define ACMSTREAMHEADER_STATUSF_DONE 0x00010000
#define ACMSTREAMHEADER_STATUSF_PREPARED 0x00020000

struct ACMSTREAMHEADER {
    DWORD cbStruct;
    DWORD fdwStatus;
    DWORD_PTR dwUser;
    LPBYTE pbSrc;
    DWORD cbSrcLength;
    DWORD cbSrcLengthUsed;
    DWORD_PTR dwSrcUser;
    LPBYTE pbDst;
    DWORD cbDstLength;
    DWORD cbDstLengthUsed;
    DWORD_PTR dwDstUser;
    DWORD dwReservedDriver[10];
};
typedef ACMSTREAMHEADER* LPACMSTREAMHEADER;

// source is read as 18 + source->cbSize bytes; the caller vouches for them.
MMRESULT acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER driver, LPWAVEFORMATEX source, LPWAVEFORMATEX destination,
                       LPWAVEFILTER filter, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags);
// Destination bytes that inputBytes of source data decode to (ACM_STREAMSIZEF_SOURCE only).
MMRESULT acmStreamSize(HACMSTREAM stream, DWORD inputBytes, LPDWORD outputBytes, DWORD flags);
MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags);
MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags);
// Decodes the whole source block at once; cbDstLengthUsed tells how much was filled.
MMRESULT acmStreamConvert(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags);
