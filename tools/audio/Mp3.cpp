#include "tools/audio/Mp3.h"

#include <lame/lame.h>

#include <mutex>

namespace soundgen {
namespace {

// lame_init_params fills tables shared by every encoder of the process.
std::mutex g_initLock;

// The bit rates Layer III knows, per MPEG version.
const int kRates1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
const int kRates2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

int LegalRate(int rate, int kbps) {
    const int least = (rate * 8 + 9999) / 10000;  // 0.8 bit per sample, in kbit/s
    if (kbps < least) kbps = least;
    const bool mpeg1 = rate >= 32000;
    const int* table = mpeg1 ? kRates1 : kRates2;
    for (int i = 0; i < 14; ++i)
        if (table[i] >= kbps) return table[i];
    return table[13];
}

}  // namespace

std::vector<uint8_t> EncodeMp3(const Pcm& pcm, int kbps) {
    std::vector<uint8_t> out;
    lame_t lame = lame_init();
    if (!lame) return out;
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_in_samplerate(lame, pcm.rate);
    lame_set_out_samplerate(lame, pcm.rate);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, LegalRate(pcm.rate, kbps));
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 0);  // no tag frame: the game would play it as silence
    lame_set_errorf(lame, nullptr);
    lame_set_msgf(lame, nullptr);
    lame_set_debugf(lame, nullptr);
    int ready;
    {
        std::lock_guard<std::mutex> hold(g_initLock);
        ready = lame_init_params(lame);
    }
    if (ready < 0) {
        lame_close(lame);
        return out;
    }
    const size_t n = pcm.samples.size();
    const size_t chunk = 8192;
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    std::vector<short> left(chunk);
    bool ok = true;
    for (size_t at = 0; at < n && ok; at += chunk) {
        const size_t len = n - at < chunk ? n - at : chunk;
        for (size_t i = 0; i < len; ++i) left[i] = pcm.samples[at + i];
        int got = lame_encode_buffer(lame, left.data(), left.data(), static_cast<int>(len), buf.data(),
                                     static_cast<int>(buf.size()));
        if (got < 0) ok = false;
        else out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    if (ok) {
        int got = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
        if (got < 0) ok = false;
        else out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    lame_close(lame);
    if (!ok) out.clear();
    return out;
}

int Mp3LeadingSamples() {
    // The encoder's 576 samples and the decoder's 528 + 1.
    return 576 + 529;
}

bool DecodeMp3(const std::vector<uint8_t>& bytes, Pcm& out, int* bitrateKbps) {
    out = Pcm();
    if (bytes.empty()) return false;
    hip_t hip = hip_decode_init();
    if (!hip) return false;
    std::vector<short> left(4096), right(4096);
    std::vector<unsigned char> in(bytes.begin(), bytes.end());
    unsigned char* src = in.data();
    size_t srcLen = in.size();
    bool failed = false;
    // The first call takes the whole stream; each call then gives at most one frame,
    // and a call that gives nothing may only have read a header.
    for (int idle = 0; idle < 4;) {
        mp3data_struct info{};
        const int got = hip_decode1_headers(hip, src, srcLen, left.data(), right.data(), &info);
        src = nullptr;
        srcLen = 0;
        if (info.header_parsed && info.samplerate > 0) {
            out.rate = info.samplerate;
            if (bitrateKbps) *bitrateKbps = info.bitrate;
        }
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0) {
            ++idle;
            continue;
        }
        idle = 0;
        out.samples.insert(out.samples.end(), left.begin(), left.begin() + got);
    }
    hip_decode_exit(hip);
    return !failed && !out.samples.empty();
}

}  // namespace soundgen
