// Test and benchmark fixtures: MP3 streams encoded with libmp3lame from
// synthetic signals, and a temporary folder beside the program for sound files.
#pragma once

#include <lame/lame.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest {

// A sine of the given frequency and amplitude (fraction of full scale); 0 Hz is silence.
inline std::vector<short> Sine(int frames, int rate, double hz, double amplitude = 0.5) {
    std::vector<short> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) out[i] = static_cast<short>(32767 * amplitude * std::sin(2 * M_PI * hz * i / rate));
    return out;
}

// Constant bit rate; right is ignored for mono.
inline std::vector<unsigned char> EncodeMp3(int rate, int channels, int kbps, const std::vector<short>& left,
                                            const std::vector<short>& right) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 7);
    std::vector<unsigned char> out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    const int frames = static_cast<int>(left.size());
    out.resize(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(lame, left.data(), channels == 2 ? right.data() : left.data(), frames, out.data(),
                               static_cast<int>(out.size()));
    int m = n < 0 ? -1 : lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    out.resize(n < 0 || m < 0 ? 0 : static_cast<size_t>(n + m));
    return out;
}

// The length of the MPEG-1 Layer III frame whose header starts at p, 0 when it is none.
inline size_t Mpeg1FrameLength(const unsigned char* p, size_t left) {
    static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) return 0;
    const int kbps = kKbps[p[2] >> 4];
    const int rate = kRates[(p[2] >> 2) & 3];
    if (!kbps || !rate) return 0;
    return static_cast<size_t>(144000 * kbps / rate + ((p[2] >> 1) & 1));
}

// Bytes that hold no sound, though some look like MP3: each must decode to NULL.
struct HostileMp3 {
    std::string name;
    std::vector<unsigned char> bytes;
};

// The Info frame that LAME puts before a stream's audio: a frame header and a
// tag describing the stream, no samples.
inline std::vector<unsigned char> InfoFrame() {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 128);
    std::vector<unsigned char> out;
    if (lame_init_params(lame) >= 0) {
        const std::vector<short> tone = Sine(44100 / 4, 44100, 440);
        std::vector<unsigned char> stream(32768);
        int n = lame_encode_buffer(lame, tone.data(), tone.data(), static_cast<int>(tone.size()), stream.data(),
                                   static_cast<int>(stream.size()));
        if (n >= 0) lame_encode_flush(lame, stream.data() + n, static_cast<int>(stream.size()) - n);
        out.resize(2048);
        out.resize(lame_get_lametag_frame(lame, out.data(), out.size()));
    }
    lame_close(lame);
    return out;
}

inline std::vector<HostileMp3> HostileMp3s() {
    // No byte 0xFF, so nothing that could start a frame.
    std::vector<unsigned char> garbage(4096);
    uint32_t s = 12345;
    for (unsigned char& b : garbage) {
        s = s * 1103515245u + 12345u;
        b = static_cast<unsigned char>((s >> 24) & 0x7F);
    }
    const std::vector<unsigned char> infoFrame = InfoFrame();
    const std::vector<short> tone = Sine(44100 / 4, 44100, 440);
    const std::vector<unsigned char> mp3 = EncodeMp3(44100, 1, 128, tone, tone);
    const size_t info = mp3.empty() ? 0 : Mpeg1FrameLength(mp3.data(), mp3.size());
    // The first audio frame's header alone, over and over, with no frame data.
    std::vector<unsigned char> headers;
    for (int i = 0; i < 64 && info + 4 <= mp3.size(); ++i)
        headers.insert(headers.end(), mp3.begin() + static_cast<long>(info), mp3.begin() + static_cast<long>(info) + 4);
    return {
        {"bytes without a frame sync", garbage},
        {"zeros", std::vector<unsigned char>(16 * 1024, 0)},
        {"frame headers without their data", headers},
        {"one frame header", std::vector<unsigned char>(headers.begin(), headers.begin() + (headers.empty() ? 0 : 4))},
        {"info frame alone", infoFrame},
    };
}

inline bool WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}

inline std::string ProgramFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    std::string exe(buf, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

// The Windows form of a POSIX path, as the game's file functions take it.
inline std::string WindowsForm(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A fresh folder inside the program folder, removed with everything in it.
class ProgramSubfolder {
public:
    ProgramSubfolder() {
        std::string pattern = ProgramFolder() + "/sound_test_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) m_path = buf.data();
        m_name = m_path.substr(m_path.rfind('/') + 1);
    }
    ~ProgramSubfolder() {
        for (const std::string& f : m_files) unlink(f.c_str());
        rmdir(m_path.c_str());
    }
    // Writes a file and gives its POSIX path.
    std::string Write(const std::string& name, const void* data, size_t size) {
        std::string p = m_path + "/" + name;
        WriteBytes(p, data, size);
        m_files.push_back(p);
        return p;
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        return Write(name, bytes.data(), bytes.size());
    }
    // Keeps track of a file written by someone else.
    std::string Adopt(const std::string& name) {
        m_files.push_back(m_path + "/" + name);
        return m_files.back();
    }
    // The name of a file in this folder relative to the program folder.
    std::string Relative(const std::string& name) const { return m_name + "\\" + name; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_name;
    std::vector<std::string> m_files;
};

}  // namespace soundtest
