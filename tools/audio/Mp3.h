// MPEG-1/2 Layer III encoding and decoding through libmp3lame.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/audio/Pcm.h"

namespace soundgen {

// Mono constant-bit-rate Layer III at the buffer's own rate. The game decodes whole
// files and sizes its arrays for streams of at least 0.8 bit per sample, so the rate
// asked for is raised to that where needed. No tag of any kind: the stream starts at its
// first frame. Empty on failure.
std::vector<uint8_t> EncodeMp3(const Pcm& pcm, int kbps);

// Samples the encoder puts before the signal (its own delay plus the decoder's), as a
// whole-file decode shows them.
int Mp3LeadingSamples();

// Decodes the whole file frame by frame, left channel only, as the game's sound engine
// does. False when nothing decodes.
bool DecodeMp3(const std::vector<uint8_t>& bytes, Pcm& out, int* bitrateKbps = nullptr);

}  // namespace soundgen
