// The game's music and sound effects, synthesised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct SoundSpec {
    std::string file;  // relative to the program folder, "Data/Sound01.mp3"
    bool looped;
    std::vector<float> (*render)();
};

// Every file of the "Data" folder, in slot order (Sound01 … Sound15, Sound17, Sound18).
const std::vector<SoundSpec>& SoundSpecs();

// The encoded bytes of one file (MP3 or WAVE after its name). Empty on failure.
std::vector<uint8_t> BuildSound(const SoundSpec& spec);

// A melody line of plucked notes in the in scale (semitones 0, 1, 5, 7, 8 above the
// tonic). Degree 0 is the tonic, 5 the octave above, negative degrees go down.
double InScaleNote(int tonicMidi, int degree);

}  // namespace soundgen
