/*
 * Decodes wave data to 16-bit PCM behind the Windows ACM stream functions, with libsndfile doing
 * the decoding. The open, size and convert calls wrap the source format and data in a WAVE file
 * that exists just in memory and open that through libsndfile. A stream keeps the format and no
 * decoder state, so a conversion starts afresh and does not continue the one before. Callers open
 * a stream, ask for the output size, prepare a header, convert, unprepare and close. Errors come
 * back as result codes.
 */
#include "platform/wave/Acm.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

// Created by acmStreamOpen and freed by acmStreamClose; the handle the caller holds is the pointer
// to it.
struct AcmStream {
    std::vector<BYTE> sourceFormat;  // 18 + cbSize bytes
    // Not zero in an open stream, as acmStreamOpen refuses that. The divisions by it below depend
    // on this.
    WORD channels;
    DWORD rate;
};

namespace {

// Writes the lowest byte first and returns the place after it, so calls can be chained: 0x12345678
// becomes 78 56 34 12.
BYTE* PutLe32(BYTE* out, DWORD v) {
    for (int i = 0; i < 4; ++i) *out++ = static_cast<BYTE>(v >> (8 * i));
    return out;
}

BYTE* PutTag(BYTE* out, const char* tag) {
    std::memcpy(out, tag, 4);
    return out + 4;
}

// A RIFF WAVE file made of the stream's format and a data chunk, served to
// libsndfile from memory. When data is NULL the data chunk reads as zeros, which
// is enough for libsndfile to size the stream without a copy of it.
class WaveImage {
public:
    // Keeps the data pointer without copying, so the caller's buffer has to outlive the image.
    WaveImage(const std::vector<BYTE>& format, const BYTE* data, DWORD dataBytes) : m_data(data), m_dataBytes(dataBytes) {
        const DWORD fmtBytes = static_cast<DWORD>(format.size());
        // RIFF chunks start on even offsets. A 19-byte format takes 20 bytes, while its size field
        // still says 19; the pad byte is zero from the assign below.
        const DWORD fmtPadded = fmtBytes + (fmtBytes & 1);
        m_header.assign(12 + 8 + fmtPadded + 8, 0);
        BYTE* p = m_header.data();
        p = PutTag(p, "RIFF");
        // Counts all that follows this field. With an 18-byte format and 1000 data bytes the
        // header is 46 bytes and the value is 4 + 26 + 8 + 1000 = 1038, the total less the first
        // 8.
        p = PutLe32(p, 4 + 8 + fmtPadded + 8 + dataBytes);
        p = PutTag(p, "WAVE");
        p = PutTag(p, "fmt ");
        p = PutLe32(p, fmtBytes);
        if (fmtBytes) std::memcpy(p, format.data(), fmtBytes);
        p += fmtPadded;
        p = PutTag(p, "data");
        PutLe32(p, dataBytes);
    }

    // Hands out this object as the callbacks' context, so the image must neither move nor die
    // before sf_close. Null when libsndfile refuses the contents.
    SNDFILE* Open(SF_INFO* info) {
        static SF_VIRTUAL_IO io = {&WaveImage::Length, &WaveImage::Seek, &WaveImage::Read, &WaveImage::Write,
                                   &WaveImage::Tell};
        // libsndfile expects the format field to be zero when it opens a file for reading.
        std::memset(info, 0, sizeof(*info));
        return sf_open_virtual(&io, SFM_READ, info, this);
    }

private:
    sf_count_t Total() const { return static_cast<sf_count_t>(m_header.size()) + m_dataBytes; }

    static sf_count_t Length(void* self) { return static_cast<WaveImage*>(self)->Total(); }

    // A file's seek: past the end succeeds, and a read there gives nothing.
    // libsndfile seeks over an odd final chunk's pad byte; refused, it went on
    // parsing the chunk's bytes as chunk headers and could loop on them for ever.
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        WaveImage* w = static_cast<WaveImage*>(self);
        sf_count_t base = whence == SEEK_CUR ? w->m_pos : whence == SEEK_END ? w->Total() : 0;
        // Only a positive offset can overflow, because base is never negative.
        if (offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset) return -1;
        sf_count_t to = base + offset;
        // A refused seek leaves the position where it was.
        if (to < 0) return -1;
        w->m_pos = to;
        return to;
    }

    static sf_count_t Read(void* out, sf_count_t count, void* self) {
        WaveImage* w = static_cast<WaveImage*>(self);
        BYTE* dst = static_cast<BYTE*>(out);
        sf_count_t done = 0;
        const sf_count_t headerBytes = static_cast<sf_count_t>(w->m_header.size());
        // A read can cross from header to data and then takes two rounds: at offset 40 of a
        // 46-byte header, a request for 20 bytes gets 6 from the header and 14 from the data.
        // Testing the position against the total keeps n above zero, so the loop ends.
        while (done < count && w->m_pos < w->Total()) {
            sf_count_t n;
            if (w->m_pos < headerBytes) {
                n = std::min(count - done, headerBytes - w->m_pos);
                std::memcpy(dst + done, w->m_header.data() + w->m_pos, static_cast<size_t>(n));
            } else {
                sf_count_t at = w->m_pos - headerBytes;
                n = std::min(count - done, static_cast<sf_count_t>(w->m_dataBytes) - at);
                if (w->m_data)
                    std::memcpy(dst + done, w->m_data + at, static_cast<size_t>(n));
                else
                    std::memset(dst + done, 0, static_cast<size_t>(n));
            }
            done += n;
            w->m_pos += n;
        }
        return done;
    }

    // The file is opened for reading; this fills the slot in the callback table and accepts
    // nothing.
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return static_cast<WaveImage*>(self)->m_pos; }

    std::vector<BYTE> m_header;
    const BYTE* m_data;
    DWORD m_dataBytes;
    // May lie beyond the end after a seek; Read then returns 0.
    sf_count_t m_pos = 0;
};

// What any of the codecs can make of its input: none decodes a byte to more than
// 16 samples (GSM 6.10, the densest, makes 320 of 65 bytes), so a conversion is
// bounded by its input whatever the format's header claims.
constexpr uint64_t kMaxSamplesPerByte = 16;

uint64_t MaxDecodedFrames(const AcmStream* s, DWORD inputBytes) {
    // Widened before multiplying, since a large input times 16 does not fit 32 bits. 1000 stereo
    // bytes allow 8000 frames.
    return uint64_t(inputBytes) * kMaxSamplesPerByte / s->channels;
}

// The decoded size of dataBytes of source data, in frames; -1 when libsndfile
// cannot read the format.
sf_count_t DecodedFrames(const AcmStream* s, const BYTE* data, DWORD dataBytes) {
    WaveImage image(s->sourceFormat, data, dataBytes);
    SF_INFO info;
    SNDFILE* f = image.Open(&info);
    if (!f) return -1;
    bool same = info.channels == s->channels && info.samplerate == static_cast<int>(s->rate);
    sf_close(f);
    return same ? info.frames : -1;
}

}  // namespace

MMRESULT acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER, LPWAVEFORMATEX source, LPWAVEFORMATEX destination,
                       LPWAVEFILTER filter, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
    // Cleared first, so the caller has a null handle after any failure.
    if (stream) *stream = nullptr;
    if (!source || !destination) return MMSYSERR_INVALPARAM;
    if ((flags & ACM_STREAMOPENF_ASYNC) || callback || filter) return MMSYSERR_NOTSUPPORTED;
    // Channels are divided by later, and the block size is the length of the probe below.
    if (source->nChannels == 0 || source->nSamplesPerSec == 0 || source->nBlockAlign == 0) return ACMERR_NOTPOSSIBLE;
    // Decoding is all that is offered: the output has the source's channels and rate, with no
    // resampling or mixing.
    if (destination->wFormatTag != WAVE_FORMAT_PCM || destination->wBitsPerSample != 16 ||
        destination->nChannels != source->nChannels || destination->nSamplesPerSec != source->nSamplesPerSec ||
        destination->nBlockAlign != destination->nChannels * 2)
        return ACMERR_NOTPOSSIBLE;

    AcmStream* s = new (std::nothrow) AcmStream;
    if (!s) return MMSYSERR_NOMEM;
    // The copy can throw, and callers of this interface expect a code, not an exception.
    try {
        const BYTE* raw = reinterpret_cast<const BYTE*>(source);
        // Takes the cbSize extra bytes that follow the structure, which the caller must have
        // supplied. Being a copy, it lets the caller free the source format after the call.
        s->sourceFormat.assign(raw, raw + sizeof(WAVEFORMATEX) + source->cbSize);
    } catch (...) {
        delete s;
        return MMSYSERR_NOMEM;
    }
    s->channels = source->nChannels;
    s->rate = source->nSamplesPerSec;

    // One block of silence tells whether libsndfile takes this format at all.
    if (DecodedFrames(s, nullptr, source->nBlockAlign) < 0) {
        delete s;
        return ACMERR_NOTPOSSIBLE;
    }
    // A query, or a call without a place for the handle, gets the answer but no stream.
    if ((flags & ACM_STREAMOPENF_QUERY) || !stream) {
        delete s;
        return MMSYSERR_NOERROR;
    }
    *stream = s;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD) {
    if (!stream) return MMSYSERR_INVALHANDLE;
    delete stream;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM stream, DWORD inputBytes, LPDWORD outputBytes, DWORD flags) {
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!outputBytes) return MMSYSERR_INVALPARAM;
    if (flags != ACM_STREAMSIZEF_SOURCE) return MMSYSERR_NOTSUPPORTED;
    *outputBytes = 0;
    sf_count_t frames = DecodedFrames(stream, nullptr, inputBytes);
    if (frames <= 0) return ACMERR_NOTPOSSIBLE;
    uint64_t most = MaxDecodedFrames(stream, inputBytes);
    // The same limit as in acmStreamConvert, so a buffer of the size returned here has room for
    // what that call will write.
    if (static_cast<uint64_t>(frames) > most) frames = static_cast<sf_count_t>(most);
    // The limit can round down to nothing: one byte with 32 channels gives 16 / 32 = 0 frames.
    if (frames <= 0) return ACMERR_NOTPOSSIBLE;
    uint64_t bytes = static_cast<uint64_t>(frames) * stream->channels * 2;
    // The result is a 32-bit count, so a larger size is refused instead of cut off.
    if (bytes > 0xFFFFFFFFu) return ACMERR_NOTPOSSIBLE;
    *outputBytes = static_cast<DWORD>(bytes);
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD) {
    if (!stream) return MMSYSERR_INVALHANDLE;
    // A size above the known one passes, so callers with a longer structure still work.
    if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    // Preparation is just this mark, which acmStreamConvert and acmStreamUnprepareHeader insist
    // on.
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD) {
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
    header->fdwStatus &= ~static_cast<DWORD>(ACMSTREAMHEADER_STATUSF_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    if (flags != 0) return MMSYSERR_NOTSUPPORTED;
    if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
    // A null buffer is fine as long as its length is zero.
    if ((header->cbSrcLength && !header->pbSrc) || (header->cbDstLength && !header->pbDst)) return MMSYSERR_INVALPARAM;
    header->cbSrcLengthUsed = 0;
    header->cbDstLengthUsed = 0;

    WaveImage image(stream->sourceFormat, header->pbSrc, header->cbSrcLength);
    SF_INFO info;
    SNDFILE* f = image.Open(&info);
    if (!f) return ACMERR_NOTPOSSIBLE;
    // The chunk buffers and the output are laid out by the stream's channel count; a decoder
    // delivering more channels would write past them.
    if (info.channels != stream->channels) {
        sf_close(f);
        return ACMERR_NOTPOSSIBLE;
    }
    // libsndfile hands floating-point data to a short reader unscaled, so those
    // formats are read as floats and scaled here, saturating at full scale.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const bool floating = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;

    const DWORD frameBytes = stream->channels * 2u;
    // Whole frames only, so a buffer of 10 bytes takes 2 stereo frames of 4 bytes and its last 2
    // bytes stay untouched.
    const sf_count_t room = static_cast<sf_count_t>(
        std::min<uint64_t>(header->cbDstLength / frameBytes, MaxDecodedFrames(stream, header->cbSrcLength)));
    sf_count_t done = 0;
    constexpr int kChunkSamples = 4096;
    short chunk[kChunkSamples];
    float floats[kChunkSamples];
    // 2048 frames for stereo. Above 4096 channels it is 0, and the loop is then skipped instead of
    // spinning.
    const sf_count_t chunkFrames = kChunkSamples / stream->channels;
    while (done < room && chunkFrames > 0) {
        sf_count_t want = std::min(chunkFrames, room - done);
        sf_count_t got = floating ? sf_readf_float(f, floats, want) : sf_readf_short(f, chunk, want);
        // Ends at the end of the data and on a decoding error alike; what was decoded so far is
        // kept.
        if (got <= 0) break;
        if (floating) {
            for (sf_count_t i = 0; i < got * stream->channels; ++i) {
                // 0.5 becomes 16384, and 1.0 becomes 32768, which the line after next limits to
                // 32767.
                float v = std::nearbyint(floats[i] * 32768.0f);
                if (v != v) v = 0.0f;  // NaN
                chunk[i] = static_cast<short>(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v);
            }
        }
        std::memcpy(header->pbDst + done * frameBytes, chunk, static_cast<size_t>(got * frameBytes));
        done += got;
    }
    sf_close(f);
    header->cbSrcLengthUsed = header->cbSrcLength;
    // Fits 32 bits, because room was derived from the 32-bit destination length.
    header->cbDstLengthUsed = static_cast<DWORD>(done * frameBytes);
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}
