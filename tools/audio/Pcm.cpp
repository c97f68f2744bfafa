/*
 * Turns a synthesised float signal into 16-bit mono samples, packs and parses those samples as
 * WAVE bytes, and moves byte vectors to and from disk. The conversions work purely in memory on
 * Pcm and byte vectors, so building a file and storing it are separate steps. WriteWav and ReadWav
 * share the little-endian helpers at the top, and ReadWav accepts what WriteWav produces. Failures
 * come back as false, with no message.
 */
#include "tools/audio/Pcm.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soundgen {
namespace {

// Low byte first, as RIFF requires. Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// Creates each parent of path from the outside in: "a/b/c.bin" makes "a", then "a/b". Starting at
// index 1 keeps the leading slash of an absolute path from yielding an empty folder name.
bool MakeFolders(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        // EEXIST also covers a plain file of that name; the next mkdir or the caller's open then
        // fails instead.
        if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

Pcm ToPcm(const std::vector<float>& signal, int rate) {
    Pcm pcm;
    pcm.rate = rate;
    pcm.samples.reserve(signal.size());
    for (float s : signal) {
        float v = std::round(s * 32767.0f);
        // Clamp before the cast: converting a float outside the int16_t range is undefined.
        if (v > 32767.0f) v = 32767.0f;
        if (v < -32768.0f) v = -32768.0f;
        pcm.samples.push_back(static_cast<int16_t>(v));
    }
    return pcm;
}

std::vector<uint8_t> WriteWav(const Pcm& pcm) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header, hence 44 - 8 = 36 plus the data.
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, pcm.rate);
    Put32(b, pcm.rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    for (int16_t s : pcm.samples) Put16(b, static_cast<uint16_t>(s));
    return b;
}

bool ReadWav(const std::vector<uint8_t>& bytes, Pcm& out) {
    out = Pcm();
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    size_t pos = 12;
    while (pos + 8 <= n) {
        const uint8_t* chunk = bytes.data() + pos;
        const size_t size = Get32(chunk + 4);
        const size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > n) return false;
            if (Get16(chunk + 8) != 1) return false;
            channels = Get16(chunk + 10);
            out.rate = static_cast<int>(Get32(chunk + 12));
            bits = Get16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // bits and channels are still 0 if no "fmt " chunk came first, so such a file is
            // refused here.
            if (bits != 16 || channels < 1 || channels > 2 || out.rate <= 0) return false;
            const size_t avail = n - body;
            const size_t len = size > avail ? avail : size;
            const size_t frame = 2 * channels;
            out.samples.reserve(len / frame);
            // A trailing partial frame is dropped.
            for (size_t i = 0; i + frame <= len; i += frame) {
                const uint8_t* p = bytes.data() + body + i;
                int v = static_cast<int16_t>(Get16(p));
                if (channels == 2) v = (v + static_cast<int16_t>(Get16(p + 2))) / 2;
                out.samples.push_back(static_cast<int16_t>(v));
            }
            return true;
        }
        // Chunks are padded to even length: a size of 3 advances 8 + 3 + 1 = 12 bytes.
        pos = body + size + (size & 1);
    }
    return false;
}

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!MakeFolders(path)) return false;
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    const bool wrote = done == bytes.size();
    const bool closed = close(fd) == 0;
    // The rename comes last, so an existing file at path stays untouched until the new bytes are
    // written and closed.
    if (!wrote || !closed || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + got);
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace soundgen
