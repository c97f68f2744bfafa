// Fuzz entry for the harai-te calibration file "Harai.dat" (clang
// -fsanitize=fuzzer): whatever the bytes, a calibration taken from them is one
// the measurement can use, and writes back to the very bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "modes/HaraiCalibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HaraiCalibration cal;
    if (!DecodeHaraiCalibration(data, size, &cal)) {
        if (cal.threshold != kHaraiDefaultThreshold || cal.average != kHaraiDefaultAverage) std::abort();
        return 0;
    }
    if (size != kHaraiFileSize || cal.threshold < kHaraiMinThreshold || cal.threshold > kHaraiMaxThreshold ||
        cal.average < 0 || cal.average > cal.threshold)
        std::abort();
    unsigned char again[kHaraiFileSize];
    EncodeHaraiCalibration(cal, again);
    if (std::memcmp(data, again, sizeof again) != 0) std::abort();
    return 0;
}
