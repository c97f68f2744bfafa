// The harai-te calibration and its file's 8 bytes: the threshold and the average
// speed in pixels per 50 ms, each a little-endian int32. No text, no files: the
// fuzz target builds this alone.
#pragma once

#include <cstddef>

constexpr int kHaraiDefaultThreshold = 250;
constexpr int kHaraiDefaultAverage = 50;
// A threshold outside this range makes every twitch a sweep, or no sweep at all.
constexpr int kHaraiMinThreshold = 20;
constexpr int kHaraiMaxThreshold = 5000;
constexpr unsigned kHaraiFileSize = 8;

struct HaraiCalibration {
    int threshold = kHaraiDefaultThreshold;
    int average = kHaraiDefaultAverage;
};

// A threshold of 20..5000 and an average of 0..threshold.
bool IsSoundCalibration(const HaraiCalibration& calibration);

// The values of exactly 8 bytes that hold a sound calibration; false (and
// *calibration untouched) for any other size or values.
bool DecodeHaraiCalibration(const unsigned char* bytes, size_t size, HaraiCalibration* calibration);
void EncodeHaraiCalibration(const HaraiCalibration& calibration, unsigned char out[kHaraiFileSize]);
