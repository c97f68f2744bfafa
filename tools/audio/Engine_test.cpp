// Every generated sound and voice loads through the game's own sound engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "sound/SoundBuffer.h"
#include "tools/audio/Mp3.h"
#include "tools/audio/Music.h"
#include "tools/audio/Pcm.h"
#include "tools/audio/Voices.h"

namespace soundgen {
namespace {

// The program folder as the game writes it: "/a/b" is "\a\b".
std::string GamePath(const std::string& relative) {
    // The output folder is turned round along with the file name, since the engine's file function
    // takes the whole path in Windows form.
    std::string path = std::string(KASUMINO_OUTPUT_DIR) + "/" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(GameEngine, DecodesEveryMp3AsOurDecoderDoes) {
    std::vector<std::string> files;
    // Sounds in other formats are left out, as only MP3 files go through the two decoders compared
    // here.
    for (const SoundSpec& s : SoundSpecs())
        if (s.file.find(".mp3") != std::string::npos) files.push_back(s.file);
    // Voice files are checked only in a build that has them.
    if (KASUMINO_HAVE_VOICES)
        for (const VoiceSpec& v : VoiceSpecs()) files.push_back(v.file);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        WAVEFORMATEX format{};
        int bytes = 0;
        // The engine reads the file by itself from the Windows path; the other decoder gets the
        // same file's bytes from the POSIX path.
        short* samples = DecodeMp3File(GamePath(file).c_str(), &format, &bytes);
        ASSERT_NE(samples, nullptr);
        std::vector<uint8_t> data;
        ASSERT_TRUE(ReadFileBytes(std::string(KASUMINO_OUTPUT_DIR) + "/" + file, data));
        Pcm pcm;
        ASSERT_TRUE(DecodeMp3(data, pcm));
        EXPECT_EQ(format.nChannels, 1);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(static_cast<int>(format.nSamplesPerSec), pcm.rate);
        // The engine counts bytes, the other decoder samples: 1000 samples are 2000 bytes. This
        // must hold before the comparison below, which reads that many samples through a bare
        // pointer.
        ASSERT_EQ(static_cast<size_t>(bytes), pcm.samples.size() * 2);
        EXPECT_TRUE(std::equal(pcm.samples.begin(), pcm.samples.end(), samples));
        // The engine's samples are a new[] block that the caller frees.
        delete[] samples;
    }
}

}  // namespace
}  // namespace soundgen
