#include "tools/audio/Music.h"

#include <cmath>

#include "tools/audio/Mp3.h"
#include "tools/audio/Pcm.h"
#include "tools/audio/Synth.h"

namespace soundgen {

double InScaleNote(int tonicMidi, int degree) {
    static const int kSteps[5] = {0, 1, 5, 7, 8};
    const int octave = degree >= 0 ? degree / 5 : -((4 - degree) / 5);
    const int step = degree - octave * 5;
    return tonicMidi + 12 * octave + kSteps[step];
}

namespace {

struct Note {
    double beat;
    int degree;
    double beats;
    float gain;
};

// A calm koto piece: four-bar phrases walking the scale, each bar opened by a low octave
// pair, every fourth bar resting on a stable tone; the last bar lets the strings die away
// so that the loop meets itself on silence.
struct Piece {
    int tonic;
    double bpm;
    int bars;
    uint32_t seed;
};

std::vector<Note> Compose(const Piece& piece) {
    static const std::vector<std::vector<double>> kRhythms = {
        {2, 1, 1}, {1, 1, 2}, {3, 1}, {1.5, 0.5, 2}, {1, 1, 1, 1}, {2, 2}, {1, 0.5, 0.5, 2}};
    static const int kCadence[3] = {0, 3, 5};
    std::vector<Note> notes;
    uint32_t state = piece.seed * 747796405u + 2891336453u;
    auto pick = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    int degree = 5;
    for (int bar = 0; bar < piece.bars; ++bar) {
        const double start = bar * 4.0;
        const bool last = bar == piece.bars - 1;
        const bool phraseEnd = bar % 4 == 3;
        // Low strings: tonic, fourth or fifth below, with its octave.
        static const int kBass[4] = {-5, -2, -3, -5};
        const int bass = last ? -5 : kBass[(bar + pick(2)) % 4];
        notes.push_back({start, bass, 4, 0.55f});
        notes.push_back({start + 0.02, bass + 5, 4, 0.35f});
        if (last) {
            notes.push_back({start + 0.5, 5, 3, 0.6f});
            break;
        }
        if (!phraseEnd && pick(3) == 0) notes.push_back({start + 2, bass + 3, 2, 0.3f});
        const std::vector<double>& rhythm = phraseEnd ? kRhythms[2] : kRhythms[pick(7)];
        double at = start;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            const bool closing = phraseEnd && i == 0;
            if (closing) {
                degree = kCadence[pick(3)] + (degree >= 8 ? 5 : 0);
            } else {
                static const int kMoves[8] = {-2, -1, -1, 0, 1, 1, 2, -1};
                degree += kMoves[pick(8)];
                if (degree < 1) degree = 2;
                if (degree > 10) degree = 8;
            }
            const float gain = i == 0 ? 0.8f : 0.62f + 0.02f * pick(5);
            notes.push_back({at, degree, rhythm[i], gain});
            if (rhythm[i] >= 2) {
                // Now and then the string is struck twice, an octave apart (awasezume);
                // long notes get a soft answer from a neighbouring string halfway.
                if (pick(4) == 0) notes.push_back({at + 0.03, degree - 5, rhythm[i], gain * 0.5f});
                const int answer = degree + (pick(2) == 0 ? -1 : -2);
                notes.push_back({at + rhythm[i] / 2, answer, rhythm[i] / 2, 0.4f});
            }
            at += rhythm[i];
        }
    }
    return notes;
}

std::vector<float> Render(const Piece& piece, const std::vector<Note>& notes, double totalBeats) {
    const double beat = 60.0 / piece.bpm;
    std::vector<float> mix(Samples(totalBeats * beat), 0.0f);
    uint32_t seed = piece.seed * 1000u;
    for (const Note& n : notes) {
        Pluck p;
        p.frequency = NoteFrequency(InScaleNote(piece.tonic, n.degree));
        p.seconds = std::fmin(n.beats * beat + 2.5, 6.0);
        p.brightness = 0.55f + 0.3f * n.gain;
        p.sustain = 0.55f;
        p.gain = n.gain;
        p.seed = ++seed;
        const size_t at = Samples(n.beat * beat);
        std::vector<float> s = RenderPluck(p);
        if (at + s.size() > mix.size()) s.resize(at < mix.size() ? mix.size() - at : 0);
        MixInto(mix, s, at);
    }
    return mix;
}

std::vector<float> Loop(const Piece& piece) {
    std::vector<float> mix = Render(piece, Compose(piece), piece.bars * 4.0);
    Normalise(mix, 0.6f);
    // Silence at both ends: the whole decoded buffer repeats, the encoder's lead-in and
    // padding included, so both sides of the seam must be quiet.
    FadeEnds(mix, 0.004, 60.0 / piece.bpm * 1.5);
    return mix;
}

std::vector<float> TitleMusic() { return Loop({64, 76, 16, 11}); }
std::vector<float> OpeningMusic() { return Loop({57, 66, 8, 23}); }

std::vector<float> Phrase(int tonic, const std::vector<Note>& notes, double bpm, double beats, float brightness) {
    const double beat = 60.0 / bpm;
    std::vector<float> mix(Samples(beats * beat), 0.0f);
    uint32_t seed = static_cast<uint32_t>(tonic) * 31u;
    for (const Note& n : notes) {
        Pluck p;
        p.frequency = NoteFrequency(InScaleNote(tonic, n.degree));
        p.seconds = beats * beat - n.beat * beat;
        p.brightness = brightness;
        p.sustain = 0.45f;
        p.gain = n.gain;
        p.seed = ++seed;
        MixInto(mix, RenderPluck(p), Samples(n.beat * beat));
    }
    mix.resize(Samples(beats * beat));
    Normalise(mix, 0.7f);
    FadeEnds(mix, 0.002, 0.3);
    return mix;
}

// Ranking jingles: a rising flourish ending on the tonic chord for a win, a falling one
// ending low for a loss. About 2.4 s each.
std::vector<float> WinJingle() {
    return Phrase(64, {{0, 0, 1, 0.7f}, {0.25, 2, 1, 0.7f}, {0.5, 3, 1, 0.7f}, {0.75, 5, 1, 0.8f},
                       {1.25, 7, 1, 0.8f}, {1.75, 8, 2, 0.9f}, {1.75, 5, 2, 0.6f}, {1.77, 3, 2, 0.5f},
                       {1.79, 0, 2, 0.5f}},
                  100, 4, 0.8f);
}
std::vector<float> LoseJingle() {
    return Phrase(57, {{0, 6, 1, 0.7f}, {0.5, 5, 1, 0.7f}, {1.0, 4, 1, 0.7f}, {1.5, 1, 1, 0.7f},
                       {2.25, 0, 2, 0.8f}, {2.27, -5, 2, 0.6f}},
                  90, 3.6, 0.5f);
}
// An emperor, or a card taken: a quick glissando up the strings and a bright chord.
std::vector<float> Glissando() {
    std::vector<Note> notes;
    for (int i = 0; i < 8; ++i) notes.push_back({i * 0.12, i, 1, 0.5f + 0.04f * i});
    notes.push_back({1.0, 10, 2, 0.9f});
    notes.push_back({1.01, 5, 2, 0.6f});
    return Phrase(62, notes, 120, 3.4, 0.85f);
}
// A woman drawn: two soft notes.
std::vector<float> TwoNotes() {
    return Phrase(69, {{0, 3, 1, 0.7f}, {0.5, 5, 1, 0.8f}, {0.52, 0, 1, 0.4f}}, 120, 2.4, 0.6f);
}
// Right answer: a bright rising pair.
std::vector<float> Right() {
    return Phrase(76, {{0, 0, 1, 0.8f}, {0.4, 3, 1, 0.9f}, {0.42, 5, 1, 0.6f}}, 150, 2.0, 0.85f);
}
// The voice cue of the learning mode: one short high pluck.
std::vector<float> Cue() { return Phrase(81, {{0, 0, 1, 0.8f}}, 200, 1.0, 0.8f); }

// Noise through a band pass whose centre moves from f0 to f1, under an envelope that
// rises in attack seconds and falls for the rest.
std::vector<float> Swish(double seconds, double f0, double f1, double q, double attack, uint32_t seed) {
    const size_t n = Samples(seconds);
    std::vector<float> out(n);
    Noise noise(seed);
    Biquad bp(Biquad::kBandPass, f0, q);
    const size_t rise = Samples(attack) > 0 ? Samples(attack) : 1;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        if (i % 32 == 0) bp.Set(Biquad::kBandPass, f0 * std::pow(f1 / f0, t), q);
        double env = i < rise ? static_cast<double>(i) / rise
                              : std::pow(1.0 - static_cast<double>(i - rise) / (n - rise), 2.0);
        out[i] = static_cast<float>(bp.Run(noise.Next()) * env);
    }
    return out;
}

// A struck hollow body: a few damped sines with a noise knock.
std::vector<float> Knock(double seconds, const std::vector<double>& partials, double decay, uint32_t seed) {
    const size_t n = Samples(seconds);
    std::vector<float> out(n, 0.0f);
    for (size_t k = 0; k < partials.size(); ++k) {
        const double w = 2.0 * 3.14159265358979323846 * partials[k] / kRate;
        const double d = std::exp(-1.0 / (decay / (1.0 + k) * kRate));
        double amp = 1.0 / (1.0 + k);
        for (size_t i = 0; i < n; ++i, amp *= d) out[i] += static_cast<float>(std::sin(w * i) * amp);
    }
    Noise noise(seed);
    Biquad lp(Biquad::kLowPass, 2500, 0.7);
    const size_t knock = Samples(0.006);
    for (size_t i = 0; i < knock && i < n; ++i)
        out[i] += lp.Run(noise.Next()) * static_cast<float>(1.0 - static_cast<double>(i) / knock);
    return out;
}

std::vector<float> Finish(std::vector<float> s, float peak, double fadeIn, double fadeOut) {
    Normalise(s, peak);
    FadeEnds(s, fadeIn, fadeOut);
    return s;
}

// A card turned over: a short paper swish and a soft tap as it lands (0.3 s).
std::vector<float> CardTurn() {
    std::vector<float> s = Swish(0.22, 1800, 5200, 0.9, 0.09, 5);
    MixInto(s, Knock(0.09, {420, 910}, 0.012, 6), Samples(0.2), 0.35f);
    return Finish(s, 0.6f, 0.002, 0.02);
}
// A monk drawn: a temple bell, partials out of tune with each other (1.8 s).
std::vector<float> Bell() {
    std::vector<float> s = Knock(1.8, {220, 398, 603, 838, 1103}, 0.9, 7);
    return Finish(s, 0.6f, 0.001, 0.4);
}
// A click: a dry wooden tick (40 ms).
std::vector<float> Click() { return Finish(Knock(0.04, {1850, 3200}, 0.006, 8), 0.55f, 0.0005, 0.01); }
// A card slapped on the mat (0.15 s).
std::vector<float> Slap() {
    std::vector<float> s = Swish(0.15, 900, 300, 0.6, 0.002, 9);
    MixInto(s, Knock(0.15, {160, 330}, 0.03, 10), 0, 0.6f);
    return Finish(s, 0.7f, 0.0005, 0.03);
}
// Cards gathered into a hand or onto the pile (0.2 s).
std::vector<float> Shuffle() {
    std::vector<float> s = Swish(0.2, 2500, 3500, 1.2, 0.05, 11);
    MixInto(s, Swish(0.12, 3000, 1800, 1.2, 0.02, 12), Samples(0.07), 0.7f);
    return Finish(s, 0.5f, 0.002, 0.02);
}
// A question shown: two claps of wooden clappers (0.5 s).
std::vector<float> Clappers() {
    std::vector<float> s = Knock(0.2, {1250, 2710}, 0.03, 13);
    MixInto(s, Knock(0.2, {1250, 2710}, 0.03, 14), Samples(0.28));
    return Finish(s, 0.6f, 0.0005, 0.02);
}
// Wrong answer or a fault: two low dull notes falling (0.9 s).
std::vector<float> Wrong() {
    std::vector<float> s = Knock(0.45, {196, 392, 590}, 0.25, 15);
    MixInto(s, Knock(0.45, {147, 294, 440}, 0.3, 16), Samples(0.45));
    return Finish(s, 0.6f, 0.001, 0.1);
}
// A sweep across the mat (0.35 s).
std::vector<float> Sweep() { return Finish(Swish(0.35, 600, 4500, 1.5, 0.12, 17), 0.65f, 0.002, 0.03); }
// The start and end signal of the sweep practice: a clear high tone (0.8 s).
std::vector<float> Signal() {
    std::vector<float> s = Knock(0.8, {1320, 2640, 3960}, 0.35, 18);
    return Finish(s, 0.6f, 0.002, 0.15);
}

}  // namespace

const std::vector<SoundSpec>& SoundSpecs() {
    static const std::vector<SoundSpec> specs = {
        {"Data/Sound01.mp3", true, TitleMusic},  {"Data/Sound02.mp3", true, OpeningMusic},
        {"Data/Sound03.mp3", false, WinJingle},  {"Data/Sound04.mp3", false, LoseJingle},
        {"Data/Sound05.mp3", false, CardTurn},   {"Data/Sound06.mp3", false, Bell},
        {"Data/Sound07.mp3", false, Glissando},  {"Data/Sound08.mp3", false, Click},
        {"Data/Sound09.mp3", false, Slap},       {"Data/Sound10.mp3", false, Shuffle},
        {"Data/Sound11.mp3", false, TwoNotes},   {"Data/Sound12.mp3", false, Clappers},
        {"Data/Sound13.mp3", false, Right},      {"Data/Sound14.mp3", false, Wrong},
        {"Data/Sound15.mp3", false, Sweep},      {"Data/Sound17.wav", false, Signal},
        {"Data/Sound18.wav", false, Cue},
    };
    return specs;
}

std::vector<uint8_t> BuildSound(const SoundSpec& spec) {
    const Pcm pcm = ToPcm(spec.render(), kRate);
    const bool wav = spec.file.size() > 4 && spec.file.compare(spec.file.size() - 4, 4, ".wav") == 0;
    if (wav) return WriteWav(pcm);
    return EncodeMp3(pcm, spec.looped ? 128 : 96);
}

}  // namespace soundgen
