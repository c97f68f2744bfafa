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

// Any "fmt " body: the 18-byte record (cbSize = extra's length), then extra.
inline std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits,
                                   const std::vector<uint8_t>& extra = {}) {
    std::vector<uint8_t> f;
    PutLe16(f, tag);
    PutLe16(f, channels);
    PutLe32(f, rate);
    PutLe32(f, rate * align);
    PutLe16(f, align);
    PutLe16(f, bits);
    PutLe16(f, static_cast<uint16_t>(extra.size()));
    f.insert(f.end(), extra.begin(), extra.end());
    return f;
}

// Mono IMA ADPCM at 8 kHz in 36-byte blocks of 65 samples.
inline std::vector<uint8_t> ImaFormat() { return Format(0x11, 1, 8000, 36, 4, {65, 0}); }

// A file whose loading once went wrong, and whether the loader must take it;
// dataBytes is the PCM it must give (0: not checked).
struct HostileWave {
    std::string name;
    std::vector<uint8_t> bytes;
    bool loads;
    uint32_t dataBytes;
};

// Crafted files that once hung the loader or made it allocate gigabytes, and
// PCM formats that only the device used to refuse. The tests check each one's
// result and bounds; the fuzz targets' seed corpus is written from them.
inline std::vector<HostileWave> HostileWaves() {
    // An odd data chunk, the last in the file, holding what reads as chunk headers.
    std::vector<uint8_t> trap;
    for (int i = 0; i < 2; ++i) {
        for (char c : std::string("fact")) trap.push_back(static_cast<uint8_t>(c));
        PutLe32(trap, 4);
        PutLe32(trap, 0);
        for (char c : std::string("LIST")) trap.push_back(static_cast<uint8_t>(c));
        PutLe32(trap, 0xFFFFFFF7u);
        for (char c : std::string("INFO")) trap.push_back(static_cast<uint8_t>(c));
    }
    trap.push_back('x');
    std::vector<uint8_t> samples(400);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(128 + 60 * std::sin(i / 5.0));
    const std::vector<uint8_t> pcm8 = PcmFormat(1, 8000, 8);
    auto pcm = [&](uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align) {
        return Riff("WAVE", {Chunk("fmt ", Format(1, channels, rate, align, bits)), Chunk("data", samples)});
    };
    std::vector<uint8_t> padding(800, 0x55);
    return {
        {"pcm 8-bit mono, for comparison", Riff("WAVE", {Chunk("fmt ", pcm8), Chunk("data", samples)}), true, 400},
        {"ima adpcm, odd last chunk holding chunk headers", Riff("WAVE", {Chunk("fmt ", ImaFormat()), Chunk("data", trap)}),
         true, 0},
        {"mu-law, odd last chunk holding chunk headers",
         Riff("WAVE", {Chunk("fmt ", Format(7, 1, 8000, 1, 8)), Chunk("data", trap)}), true, 2 * 49},
        {"a-law, odd last chunk holding chunk headers",
         Riff("WAVE", {Chunk("fmt ", Format(6, 1, 8000, 1, 8)), Chunk("data", trap)}), true, 2 * 49},
        {"format chunk stating 4 GB", Riff("WAVE", {Chunk("fmt ", pcm8, 0xFFFFFFFFu), Chunk("data", padding)}), false,
         0},
        {"pcm data chunk stating 2 GB", Riff("WAVE", {Chunk("fmt ", pcm8), Chunk("data", samples, 0x7FFFFFF0)}), true,
         400},
        {"ima adpcm data chunk stating 2 GB",
         Riff("WAVE", {Chunk("fmt ", ImaFormat()), Chunk("data", samples, 0x7FFFFFF0)}), true, 0},
        {"mu-law data chunk stating 4 GB",
         Riff("WAVE", {Chunk("fmt ", Format(7, 1, 8000, 1, 8)), Chunk("data", samples, 0xFFFFFFF0u)}), true, 800},
        {"pcm with 3 channels", pcm(3, 8000, 8, 3), false, 0},
        {"pcm at 0 Hz", pcm(1, 0, 8, 1), false, 0},
        {"pcm of 12 bits", pcm(1, 8000, 12, 2), false, 0},
        {"pcm with block align 0", pcm(1, 8000, 16, 0), false, 0},
    };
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
