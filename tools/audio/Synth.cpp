#include "tools/audio/Synth.h"

#include <cmath>

namespace soundgen {

namespace {
const double kPi = 3.14159265358979323846;
}

std::vector<float> RenderPluck(const Pluck& p) {
    const size_t total = Samples(p.seconds);
    std::vector<float> out(total, 0.0f);
    const double period = kRate / p.frequency;
    // Each new sample is a weighted mean of the two oldest of the line, a delay of
    // length - weight; the all-pass adds the rest of the period (kept within 0.1 .. 1.1
    // samples, where its delay is near its nominal value). A weight below one half lets
    // the upper partials ring longer; short strings make so many trips that they need
    // a smaller one still.
    const double weight = (0.5 - 0.35 * p.sustain) * std::fmin(1.0, 220.0 / p.frequency);
    size_t length = static_cast<size_t>(std::floor(period + weight - 0.1));
    if (length < 2) length = 2;
    const double frac = period + weight - static_cast<double>(length);
    const double ap = (1.0 - frac) / (1.0 + frac);

    // Excitation: noise, softened for a dull pluck, with its mean removed so the string
    // carries no offset.
    std::vector<double> line(length);
    Noise noise(p.seed);
    double lp = 0.0, mean = 0.0;
    const double soften = 0.45 + 0.5 * (1.0 - p.brightness);
    for (size_t i = 0; i < length; ++i) {
        lp += (noise.Next() - lp) * (1.0 - soften);
        line[i] = lp;
        mean += lp;
    }
    mean /= static_cast<double>(length);
    for (double& v : line) v -= mean;
    // Plucking near the bridge: comb out the notes of the pluck point.
    const size_t pick = length / 7 + 1;
    std::vector<double> shaped(length);
    for (size_t i = 0; i < length; ++i) shaped[i] = line[i] - 0.6 * line[(i + length - pick) % length];

    // Loss per round trip: higher strings lose more per second in a real instrument,
    // but make more trips, so the factor is set from a decay time.
    const double decaySeconds = 1.5 + 8.0 * p.sustain * std::pow(220.0 / p.frequency, 0.35);
    const double loss = std::pow(0.001, period / (kRate * decaySeconds));
    double apState = 0.0, prevIn = 0.0;
    size_t at = 0;
    for (size_t n = 0; n < total; ++n) {
        const size_t after = at + 1 == length ? 0 : at + 1;
        const double cur = shaped[at];
        const double next = shaped[after];
        const double avg = ((1.0 - weight) * cur + weight * next) * loss;
        const double y = ap * avg + prevIn - ap * apState;
        prevIn = avg;
        apState = y;
        shaped[at] = y;
        at = after;
        // A short attack ramp keeps the onset from clicking.
        const double ramp = n < 88 ? static_cast<double>(n) / 88.0 : 1.0;
        out[n] = static_cast<float>(cur * ramp * p.gain);
    }
    // The last 30 ms fade to nothing.
    const size_t tail = Samples(0.03) < total ? Samples(0.03) : total;
    for (size_t i = 0; i < tail; ++i) out[total - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
    return out;
}

void Biquad::Set(Kind kind, double frequency, double q) {
    const double w = 2.0 * kPi * frequency / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    double b0, b1, b2;
    switch (kind) {
    case kLowPass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
    case kHighPass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
    default: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    const double a0 = 1 + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2 * c / a0;
    m_a2 = (1 - alpha) / a0;
}

float Biquad::Run(float x) {
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return static_cast<float>(y);
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

double NoteFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void FadeEnds(std::vector<float>& s, double inSeconds, double outSeconds) {
    const size_t n = s.size();
    const size_t in = Samples(inSeconds) < n ? Samples(inSeconds) : n;
    const size_t out = Samples(outSeconds) < n ? Samples(outSeconds) : n;
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    for (size_t i = 0; i < out; ++i)
        s[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

void Normalise(std::vector<float>& s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::fabs(v) > top ? std::fabs(v) : top;
    if (top <= 0.0f) return;
    const float k = peak / top;
    for (float& v : s) v *= k;
}

}  // namespace soundgen
