// Spoken verses: espeak-ng's Japanese voice run as a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/audio/Pcm.h"

namespace soundgen {

// Runs a program with an argument vector (no shell) and collects its standard output.
// False when it cannot start or does not exit with status 0.
bool RunCapture(const std::vector<std::string>& argv, std::vector<uint8_t>& out);

// Reads a UTF-8 text at the given speed (words per minute) into PCM.
bool Speak(const std::string& espeak, const std::string& text, int speed, Pcm& out);

// Cuts the silence the synthesiser leaves around the speech down to the given margins.
void TrimSilence(Pcm& pcm, double leadSeconds, double tailSeconds);

inline double Seconds(const Pcm& pcm) {
    return pcm.rate > 0 ? static_cast<double>(pcm.samples.size()) / pcm.rate : 0.0;
}

// Speaks a text so that it lasts about targetSeconds: one reading at a middle speed,
// then, when that misses, a second at the speed that length calls for (within the
// range where the voice stays clear).
bool SpeakFor(const std::string& espeak, const std::string& text, double targetSeconds, Pcm& out);

}  // namespace soundgen
