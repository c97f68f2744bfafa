// Writes the music and effects of the "Data" folder.
//   kasumino-sounds OUTPUT_FOLDER
#include <cstdio>
#include <cstring>

#include "tools/audio/Jobs.h"
#include "tools/audio/Music.h"
#include "tools/audio/Pcm.h"

// Exits with 0 on success or help, 2 on wrong usage and 1 when RunSteps reports failure.
int main(int argc, char** argv) {
    const bool help = argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
    if (argc != 2 || help) {
        std::fprintf(help ? stdout : stderr,
                     "usage: %s OUTPUT_FOLDER\n"
                     "  Synthesises the music and sound effects of the game into OUTPUT_FOLDER/Data.\n",
                     argv[0]);
        return help ? 0 : 2;
    }
    const std::string out = argv[1];
    const auto& specs = soundgen::SoundSpecs();
    // Each step builds one sound and returns its file name, or an empty string when nothing was
    // built or the write failed. The empty check comes first, so a failed build does not replace a
    // file from an earlier run.
    const bool ok = soundgen::RunSteps("sounds", specs.size(), soundgen::DefaultWorkers(), [&](size_t i) {
        const std::vector<uint8_t> bytes = soundgen::BuildSound(specs[i]);
        const std::string path = out + "/" + specs[i].file;
        if (bytes.empty() || !soundgen::WriteFileReplacing(path, bytes)) return std::string();
        return specs[i].file;
    });
    return ok ? 0 : 1;
}
