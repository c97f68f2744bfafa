// Spoken verses: Open JTalk run as a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/audio/Pcm.h"

namespace soundgen {

// Runs a program with an argument vector (no shell) and collects its standard output.
// False when it cannot start or does not exit with status 0.
bool RunCapture(const std::vector<std::string>& argv, std::vector<uint8_t>& out);

// The synthesiser: the open_jtalk program, its dictionary folder and the HTS voice.
struct Synthesiser {
    std::string program;
    std::string dictionary;
    std::string voice;
};

// One text as the synthesiser spoke it.
struct Utterance {
    Pcm pcm;
    std::string labels;                 // the phoneme labels it reports, one a line
    std::vector<std::string> phonemes;  // the phonemes of those labels, without the silences at the ends
};

// Speaks a UTF-8 text at a speed rate (1 is the voice's own pace). The text goes through
// a file, never a command line, so nothing in it can be taken for an option.
bool Speak(const Synthesiser& synth, const std::string& text, double rate, Utterance& out);

// The labels of a trace the synthesiser wrote, and the phonemes in them: the centre of
// each full-context label ("a^k-i+n=o/..." is "i"), in lower case (the voice marks a
// devoiced vowel with a capital), the silences at the start and end left out and every
// silence or pause between sounds as one "pau" (labels of several utterances may follow
// one another).
std::string TraceLabels(const std::string& trace);
std::vector<std::string> LabelPhonemes(const std::string& labels);

// One phoneme of a trace's labels: its span (in the labels' unit of 100 ns) and label.
struct TimedLabel {
    long long start, end;
    std::string label;
};
std::vector<TimedLabel> ParseLabels(const std::string& labels);
std::string FormatLabels(const std::vector<TimedLabel>& labels);

// Speaks full-context labels again with the HTS voice, keeping the spans they give:
// the way to set the pace of the speech itself (the synthesiser's own rate goes mostly
// to its silences).
bool SpeakLabels(const std::string& voice, const std::vector<TimedLabel>& labels, Pcm& out);

// Cuts the silence the synthesiser leaves around the speech down to the given margins.
void TrimSilence(Pcm& pcm, double leadSeconds, double tailSeconds);

// Scales the samples so that the loudest reaches the given level (dB below full scale).
void ScaleToPeak(Pcm& pcm, double peakDb);

inline double Seconds(const Pcm& pcm) {
    return pcm.rate > 0 ? static_cast<double>(pcm.samples.size()) / pcm.rate : 0.0;
}

}  // namespace soundgen
