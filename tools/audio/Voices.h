// The 203 voice files of the "Uta" folder: which verse each holds and how it is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/audio/Speech.h"

namespace soundgen {

// One line of a verse. Each line is spoken on its own and the lines are joined with a
// pause of our own, so that the pace asked of the synthesiser goes to the speech and
// not to the silences it would stretch between the lines.
struct VoiceLine {
    std::u32string pronunciation;       // what is to be heard
    std::vector<std::string> phonemes;  // the same as the synthesiser's phonemes
    // Texts to give the synthesiser, best first: the written line (its dictionary knows
    // the accents of real words), then the pronunciation in katakana and in hiragana
    // (whose readings it seldom gets wrong, and each where the other fails). The first
    // whose phonemes are the pronunciation's is spoken.
    std::vector<std::string> texts;  // UTF-8
};

struct VoiceSpec {
    std::string file;  // relative to the program folder, "Uta/0011.mp3"
    std::vector<VoiceLine> lines;
    std::u32string pronunciation;       // the lines joined by "、"
    std::vector<std::string> phonemes;  // of the whole verse, "pau" between the lines
    double seconds;                     // the length to aim for
};

// "Uta/0001.mp3" … "Uta/0003.mp3" for the opening poem (upper verse, lower verse, lower
// verse again), then "Uta/%03d1.mp3" and "Uta/%03d2.mp3" for poems 1 … 100.
std::vector<VoiceSpec> VoiceSpecs();

// Speaks and encodes one voice; the labels of what was spoken go to *labels. Empty when
// the synthesiser fails or speaks none of the texts as the pronunciation.
std::vector<uint8_t> BuildVoice(const Synthesiser& synth, const VoiceSpec& spec, std::string* labels = nullptr);

// Where the labels of a voice file are kept: "Uta/0011.mp3" -> "0011.lab".
std::string LabelFileName(const std::string& voiceFile);

}  // namespace soundgen
