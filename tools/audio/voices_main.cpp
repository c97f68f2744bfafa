// Writes the poem voices of the "Uta" folder.
//   kasumino-voices ESPEAK_NG OUTPUT_FOLDER
#include <cstdio>

#include "tools/audio/Jobs.h"
#include "tools/audio/Pcm.h"
#include "tools/audio/Voices.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ESPEAK_NG OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string espeak = argv[1];
    const std::string out = argv[2];
    const std::vector<soundgen::VoiceSpec> specs = soundgen::VoiceSpecs();
    const bool ok = soundgen::RunSteps("voices", specs.size(), soundgen::DefaultWorkers(), [&](size_t i) {
        const std::vector<uint8_t> bytes = soundgen::BuildVoice(espeak, specs[i]);
        const std::string path = out + "/" + specs[i].file;
        if (bytes.empty() || !soundgen::WriteFileReplacing(path, bytes)) return std::string();
        return specs[i].file;
    });
    return ok ? 0 : 1;
}
