#include "tools/audio/Voices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/audio/Kana.h"
#include "tools/audio/Mp3.h"
#include "tools/audio/Speech.h"

#ifdef KASUMINO_HAVE_POEMS
#include "game/PoemTable.h"
#endif

namespace soundgen {
namespace {

// The reveal of the verse text takes about 4 s (upper) and 5 s (lower); the voice keeps
// pace with it.
const double kUpperSeconds = 4.0;
const double kLowerSeconds = 4.9;
const double kLead = 0.15, kTail = 0.2;
const double kPause = 0.35;  // between the lines, as the synthesiser pauses at a comma
// The pace stays within what still sounds like a reader.
const double kSlowest = 0.8, kFastest = 2.4;
const double kPeakDb = 2.0;

struct Verses {
    const char* upperKana;
    const char* upperVerse;
    const char* lowerKana;
    const char* lowerVerse;
};

Verses VersesOf(int n) {
#ifdef KASUMINO_HAVE_POEMS
    const PoemRecord& r = PoemTable[n];
    return {r.upperKana, r.upperVerse, r.lowerKana, r.lowerVerse};
#else
    // Stand-ins until the poem table is linked in.
    static const Verses kSamples[] = {
        {"なにはづにさくやこのはなふゆごもり", "難波津に　咲くやこの花　冬ごもり",
         "いまをはるべとさくやこのはな", "今を春べと　咲くやこの花"},
        {"あきのたのかりほのいほのとまをあらみ", "秋の田の　かりほの庵の　苫をあらみ",
         "わがころもではつゆにぬれつつ", "わが衣手は　露にぬれつつ"},
        {"はるすぎてなつきにけらししろたへの", "春過ぎて　夏来にけらし　白妙の",
         "ころもほすてふあまのかぐやま", "衣ほすてふ　天の香具山"},
    };
    return kSamples[n == 0 ? 0 : 1 + (n - 1) % 2];
#endif
}

std::string Name(int n, int verse) {
    char name[32];
    std::snprintf(name, sizeof name, "Uta/%03d%d.mp3", n, verse);
    return name;
}

VoiceSpec Spec(int n, int verse, bool upper) {
    const Verses v = VersesOf(n);
    VoiceSpec spec{Name(n, verse), {}, {}, {}, upper ? kUpperSeconds : kLowerSeconds};
    VerseReading reading;
    if (!ReadVerse(upper ? v.upperKana : v.lowerKana, upper ? v.upperVerse : v.lowerVerse, upper, reading))
        return spec;
    // The written lines are tried only where they are the same lines as the reading's.
    const bool written = reading.written.size() == reading.pronunciation.size();
    for (size_t i = 0; i < reading.pronunciation.size(); ++i) {
        const std::u32string& line = reading.pronunciation[i];
        VoiceLine l{line, PhonemesOf(line), {}};
        if (written) l.texts.push_back(ToUtf8(reading.written[i]));
        l.texts.push_back(ToUtf8(ToKatakana(line)));
        l.texts.push_back(ToUtf8(line));
        if (!spec.pronunciation.empty()) {
            spec.pronunciation += U"、";
            spec.phonemes.push_back("pau");
        }
        spec.pronunciation += line;
        spec.phonemes.insert(spec.phonemes.end(), l.phonemes.begin(), l.phonemes.end());
        spec.lines.push_back(l);
    }
    return spec;
}

bool IsVowel(const std::string& label) {
    const size_t minus = label.find('-'), plus = label.find('+');
    if (minus == std::string::npos || plus != minus + 2) return false;
    // Devoiced vowels (capitals) are whispered: they are paced like consonants.
    return std::string("aiueoN").find(label[minus + 1]) != std::string::npos;
}
bool IsSilence(const std::string& label) {
    return label.find("-sil+") != std::string::npos || label.find("-pau+") != std::string::npos;
}

// Stretches the speech of a line's labels: consonants a little, vowels the rest, so that
// the whole takes `factor` times as long, as a reader draws out the vowels. The silences
// at the ends are cut to a short margin. Spans stay whole frames of 5 ms.
std::vector<TimedLabel> Paced(const std::vector<TimedLabel>& labels, double factor) {
    double consonants = 0, vowels = 0;
    for (const TimedLabel& l : labels) {
        if (IsSilence(l.label)) continue;
        (IsVowel(l.label) ? vowels : consonants) += static_cast<double>(l.end - l.start);
    }
    const double c = factor < 1 ? factor : 1 + (factor - 1) * 0.35;
    const double v = vowels > 0 ? (factor * (consonants + vowels) - c * consonants) / vowels : factor;
    const long long frame = 50000, margin = 20 * frame;
    std::vector<TimedLabel> out;
    double at = 0;
    for (const TimedLabel& l : labels) {
        const double span = IsSilence(l.label) ? margin : (l.end - l.start) * (IsVowel(l.label) ? v : c);
        const long long start = std::llround(at / frame) * frame;
        at += span;
        const long long end = std::max(start + frame, std::llround(at / frame) * frame);
        at = static_cast<double>(end);
        out.push_back({start, end, l.label});
    }
    return out;
}

long long SpeechSpan(const std::vector<TimedLabel>& labels) {
    long long total = 0;
    for (const TimedLabel& l : labels)
        if (!IsSilence(l.label)) total += l.end - l.start;
    return total;
}

}  // namespace

std::vector<VoiceSpec> VoiceSpecs() {
    std::vector<VoiceSpec> specs;
    for (int n = 0; n <= 100; ++n) {
        specs.push_back(Spec(n, 1, true));
        specs.push_back(Spec(n, 2, false));
        if (n == 0) specs.push_back(Spec(0, 3, false));
    }
    return specs;
}

std::vector<uint8_t> BuildVoice(const Synthesiser& synth, const VoiceSpec& spec, std::string* labels) {
    if (spec.lines.empty()) return {};
    // For each line the first text the synthesiser speaks as its pronunciation.
    std::vector<std::vector<TimedLabel>> timed;
    for (const VoiceLine& line : spec.lines) {
        for (const std::string& text : line.texts) {
            Utterance u;
            if (!Speak(synth, text, 1.0, u)) return {};
            if (u.phonemes == line.phonemes) {
                timed.push_back(ParseLabels(u.labels));
                break;
            }
        }
        if (timed.size() != static_cast<size_t>(&line - &spec.lines[0]) + 1) return {};
    }
    // The pace: one factor for the whole verse, from the length of the speech the
    // synthesiser gave to the length the reading wants.
    const int n = static_cast<int>(spec.lines.size());
    const double want = spec.seconds - kLead - kTail - (n - 1) * kPause;
    long long natural = 0;
    for (const std::vector<TimedLabel>& l : timed) natural += SpeechSpan(l);
    if (natural <= 0) return {};
    const double factor = std::max(kSlowest, std::min(kFastest, want * 1e7 / natural));
    Pcm pcm;
    std::string allLabels;
    for (size_t i = 0; i < timed.size(); ++i) {
        Pcm line;
        if (!SpeakLabels(synth.voice, Paced(timed[i], factor), line)) return {};
        TrimSilence(line, 0, 0);
        if (i == 0) {
            pcm.rate = line.rate;
            pcm.samples.assign(static_cast<size_t>(kLead * pcm.rate), 0);
        } else {
            pcm.samples.insert(pcm.samples.end(), static_cast<size_t>(kPause * pcm.rate), 0);
        }
        pcm.samples.insert(pcm.samples.end(), line.samples.begin(), line.samples.end());
        allLabels += FormatLabels(timed[i]);
    }
    pcm.samples.insert(pcm.samples.end(), static_cast<size_t>(kTail * pcm.rate), 0);
    ScaleToPeak(pcm, kPeakDb);
    if (labels) *labels = allLabels;
    return EncodeMp3(pcm, 64);
}

std::string LabelFileName(const std::string& voiceFile) {
    const size_t slash = voiceFile.rfind('/');
    std::string name = voiceFile.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name + ".lab";
}

}  // namespace soundgen
