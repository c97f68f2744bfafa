/*
 * Converts a harai-te calibration to its eight file bytes and back; decoding refuses values that
 * fail the range check, while encoding writes whatever it is given.
 */
#include "modes/HaraiCalibration.h"

namespace {

void PutInt32(unsigned char* out, int v) {
    // Shifts on the unsigned value fix the byte order whatever the host's: 250 becomes FA 00 00
    // 00.
    const auto u = static_cast<unsigned>(v);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

int GetInt32(const unsigned char* in) {
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<unsigned>(in[i]) << (8 * i);
    return static_cast<int>(u);
}

}  // namespace

bool IsSoundCalibration(const HaraiCalibration& c) {
    return c.threshold >= kHaraiMinThreshold && c.threshold <= kHaraiMaxThreshold && c.average >= 0 &&
           c.average <= c.threshold;
}

bool DecodeHaraiCalibration(const unsigned char* bytes, size_t size, HaraiCalibration* calibration) {
    if (size != kHaraiFileSize) return false;
    const HaraiCalibration read{GetInt32(bytes), GetInt32(bytes + 4)};
    // Checked in a local first, so a refusal never half-fills the caller's calibration.
    if (!IsSoundCalibration(read)) return false;
    *calibration = read;
    return true;
}

void EncodeHaraiCalibration(const HaraiCalibration& calibration, unsigned char out[kHaraiFileSize]) {
    PutInt32(out, calibration.threshold);
    PutInt32(out + 4, calibration.average);
}
