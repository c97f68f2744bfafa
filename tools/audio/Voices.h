// The 203 voice files of the "Uta" folder: which verse each holds and how it is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct VoiceSpec {
    std::string file;    // relative to the program folder, "Uta/0011.mp3"
    std::string text;    // what is spoken, UTF-8
    double seconds;      // the length to aim for
};

// "Uta/0001.mp3" … "Uta/0003.mp3" for the opening poem (upper verse, lower verse, lower
// verse again), then "Uta/%03d1.mp3" and "Uta/%03d2.mp3" for poems 1 … 100.
std::vector<VoiceSpec> VoiceSpecs();

// Speaks and encodes one voice. Empty on failure.
std::vector<uint8_t> BuildVoice(const std::string& espeak, const VoiceSpec& spec);

}  // namespace soundgen
