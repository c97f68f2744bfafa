// Small building blocks of the synthesised music and effects. Everything is driven by
// fixed seeds so that every run gives the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;

// A 32-bit linear congruential generator; the sequence depends on the seed alone.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    float Next() {  // uniform in [-1, 1)
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(m_state)) / 2147483648.0f;
    }

private:
    uint32_t m_state;
};

// A plucked string (Karplus-Strong with an all-pass for the fractional part of the
// period). brightness 0..1 shapes the pluck; sustain 0..1 how long it rings.
struct Pluck {
    double frequency = 440.0;
    double seconds = 2.0;
    float brightness = 0.6f;
    float sustain = 0.6f;
    float gain = 0.3f;
    uint32_t seed = 1;
};
std::vector<float> RenderPluck(const Pluck& p);

// RBJ biquad: low pass, band pass (constant peak gain) and high pass.
class Biquad {
public:
    enum Kind { kLowPass, kBandPass, kHighPass };
    Biquad(Kind kind, double frequency, double q) { Set(kind, frequency, q); }
    void Set(Kind kind, double frequency, double q);
    float Run(float x);

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Adds src into dst from sample offset at, growing dst when needed.
void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain = 1.0f);

// Equal-tempered frequency of a MIDI note number.
double NoteFrequency(double midi);

// Seconds to samples at kRate.
inline size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }

// Raised-cosine fades at the ends, so a sound starts and stops on silence.
void FadeEnds(std::vector<float>& s, double inSeconds, double outSeconds);

// Scales the signal so its peak is the given level (nothing when it is silent).
void Normalise(std::vector<float>& s, float peak);

}  // namespace soundgen
