// Test fixtures: RIFF byte images built by hand and WAVE files written with
// libsndfile, for the chunk walker, the codecs and the sound loader's tests.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wavetest {

inline void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One chunk: id, the size as stored (which may lie), then the body and a pad
// byte when the body is odd.
inline std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body, int64_t statedSize = -1) {
    std::vector<uint8_t> out(id, id + 4);
    PutLe32(out, statedSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(statedSize));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
    return out;
}

inline std::vector<uint8_t> Riff(const char* form, const std::vector<std::vector<uint8_t>>& chunks,
                                 int64_t statedSize = -1) {
    std::vector<uint8_t> body(form, form + 4);
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body, statedSize);
}

// A PCM "fmt " body of 16 bytes, as most writers store it.
inline std::vector<uint8_t> PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> f;
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    PutLe16(f, 1);
    PutLe16(f, channels);
    PutLe32(f, rate);
    PutLe32(f, rate * align);
    PutLe16(f, align);
    PutLe16(f, bits);
    return f;
}

// Interleaved test signal: channel c is a sine of its own frequency.
inline std::vector<double> Tone(int frames, int channels, int rate, double amplitude = 0.5) {
    std::vector<double> out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i) * channels + c] = amplitude * std::sin(2 * M_PI * (440.0 + 330.0 * c) * i / rate);
    return out;
}

// Writes samples (interleaved, -1..1) as a WAVE file of the given libsndfile subtype.
inline bool WriteWave(const std::string& path, int subtype, int channels, int rate, const std::vector<double>& samples) {
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    bool ok = sf_writef_double(f, samples.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}

}  // namespace wavetest
