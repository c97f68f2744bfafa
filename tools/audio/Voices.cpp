#include "tools/audio/Voices.h"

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
         "いまははるべとさくやこのはな", "今は春べと　咲くやこの花"},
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

}  // namespace

std::vector<VoiceSpec> VoiceSpecs() {
    std::vector<VoiceSpec> specs;
    for (int n = 0; n <= 100; ++n) {
        const Verses v = VersesOf(n);
        const std::string upper = SpokenVerse(v.upperKana, v.upperVerse, true);
        const std::string lower = SpokenVerse(v.lowerKana, v.lowerVerse, false);
        specs.push_back({Name(n, 1), upper, kUpperSeconds});
        specs.push_back({Name(n, 2), lower, kLowerSeconds});
        if (n == 0) specs.push_back({Name(0, 3), lower, kLowerSeconds});
    }
    return specs;
}

std::vector<uint8_t> BuildVoice(const std::string& espeak, const VoiceSpec& spec) {
    Pcm pcm;
    if (spec.text.empty() || !SpeakFor(espeak, spec.text, spec.seconds, pcm)) return {};
    return EncodeMp3(pcm, 48);
}

}  // namespace soundgen
