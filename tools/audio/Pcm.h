// Mono 16-bit sample buffers, WAVE files and the file writes of the generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct Pcm {
    int rate = 44100;
    std::vector<int16_t> samples;  // mono
};

// Float samples in [-1, 1] to 16-bit with clipping and plain rounding (no dither: the
// output must be the same bytes on every run).
Pcm ToPcm(const std::vector<float>& signal, int rate);

// A RIFF WAVE file: "fmt " (PCM, mono, 16 bits) and "data".
std::vector<uint8_t> WriteWav(const Pcm& pcm);

// Reads a PCM WAVE file. The data chunk may claim more than the file holds (a stream
// written to a pipe cannot know its length): the data then runs to the end. Stereo is
// mixed down to mono. False when the bytes are no 16-bit PCM WAVE.
bool ReadWav(const std::vector<uint8_t>& bytes, Pcm& out);

// Writes through a temporary file in the same folder and a rename, creating the
// folders on the way. False on any failure (nothing half-written is left behind).
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);

}  // namespace soundgen
