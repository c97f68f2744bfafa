// Writes the poem voices of the "Uta" folder, and beside them in a folder of their own
// the phoneme labels of what was spoken.
#include <cstdio>
#include <cstring>

#include "tools/audio/Jobs.h"
#include "tools/audio/Kana.h"
#include "tools/audio/Pcm.h"
#include "tools/audio/Voices.h"

namespace {

void Usage(FILE* to, const char* self) {
    std::fprintf(to,
                 "usage: %s OPEN_JTALK DICTIONARY VOICE OUTPUT_FOLDER LABEL_FOLDER\n"
                 "  Speaks the 203 poem voices (Uta/*.mp3 in OUTPUT_FOLDER) with Open JTalk: its\n"
                 "  program, its dictionary folder and an HTS voice file. The phoneme labels of\n"
                 "  each voice go to LABEL_FOLDER. A verse the synthesiser does not speak as its\n"
                 "  pronunciation fails the run.\n",
                 self);
}

}  // namespace

// Exits with 0 on success or help, 2 on a wrong argument count and 1 when RunSteps reports
// failure.
int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        Usage(stdout, argv[0]);
        return 0;
    }
    if (argc != 6) {
        Usage(stderr, argv[0]);
        return 2;
    }
    // Filled by position: program, dictionary, voice, in the order of the struct's fields and of
    // the usage text.
    const soundgen::Synthesiser synth{argv[1], argv[2], argv[3]};
    const std::string out = argv[4];
    const std::string labelFolder = argv[5];
    const std::vector<soundgen::VoiceSpec> specs = soundgen::VoiceSpecs();
    // Each step makes one voice with its own labels and bytes; synth, specs and the folders are
    // shared by reference and only read.
    const bool ok = soundgen::RunSteps("voices", specs.size(), soundgen::DefaultWorkers(), [&](size_t i) {
        std::string labels;
        const std::vector<uint8_t> bytes = soundgen::BuildVoice(synth, specs[i], &labels);
        // BuildVoice also returns nothing when the synthesiser fails to run, so the message covers
        // that case too.
        if (bytes.empty()) {
            std::fprintf(stderr, "%s: not spoken as %s\n", specs[i].file.c_str(),
                         soundgen::ToUtf8(specs[i].pronunciation).c_str());
            return std::string();
        }
        const std::string labelPath = labelFolder + "/" + soundgen::LabelFileName(specs[i].file);
        // Labels go first and the || stops at a failed write, so a voice file is written only once
        // its labels are in place.
        if (!soundgen::WriteFileReplacing(labelPath, std::vector<uint8_t>(labels.begin(), labels.end())) ||
            !soundgen::WriteFileReplacing(out + "/" + specs[i].file, bytes))
            return std::string();
        return specs[i].file;
    });
    return ok ? 0 : 1;
}
