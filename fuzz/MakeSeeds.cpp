// Writes the seed corpora of the fuzz targets from the tests' own fixtures:
// the crafted files that once hung or exhausted a decoder, and a few good files
// of each kind. Run as `fuzz_seeds <folder>` and check in <folder>/<target>/.
#include <sndfile.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "image/testing/GifData.h"
#include "learning/StatTable.h"
#include "modes/HaraiCalibration.h"
#include "platform/registry/RegApi.h"
#include "platform/registry/RegFile.h"
#include "platform/resources/testing/DibFixtures.h"
#include "platform/wave/testing/WaveFixtures.h"
#include "sound/testing/Mp3Fixtures.h"

namespace {

// Set once by main before the first seed is written; Folder builds all its paths from it.
std::string g_root;
// Counts the seeds that could not be written. A failure does not stop the run; main turns a count
// above zero into exit status 1.
int g_failures = 0;

// Makes the root before the target's folder, since mkdir creates one level at a time. The results
// are ignored because a folder left by an earlier run also makes mkdir fail; a folder that is
// really missing shows when the seed is written.
std::string Folder(const std::string& target) {
    std::string dir = g_root + "/" + target;
    mkdir(g_root.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    return dir;
}

// "pcm at 0 Hz" -> "pcm-at-0-hz"
std::string Slug(const std::string& name) {
    // A run of other characters becomes one dash, with none at either end: "giflib 7 x 3, 4
    // colours" gives "giflib-7-x-3-4-colours". Names that differ only in punctuation or case get
    // the same path, so they must differ in letters or digits within a target.
    std::string out;
    for (char c : name) {
        // The cast matters: a negative char passed to isalnum is undefined.
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// Takes a byte vector or a std::string alike. Empty bytes count as a failure, so an encoder that
// returned nothing is reported instead of leaving an empty seed.
template <typename Bytes>
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::string path = Folder(target) + "/" + Slug(name);
    if (bytes.empty() || !soundtest::WriteBytes(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        ++g_failures;
    }
}

void WaveSeeds() {
    for (const wavetest::HostileWave& c : wavetest::HostileWaves()) Seed("wave", c.name, c.bytes);
    struct Good {
        const char* name;
        int subtype, channels, rate;
    };
    const Good good[] = {
        {"pcm 16-bit stereo", SF_FORMAT_PCM_16, 2, 8000}, {"pcm 8-bit mono", SF_FORMAT_PCM_U8, 1, 8000},
        {"ima adpcm stereo", SF_FORMAT_IMA_ADPCM, 2, 8000}, {"ms adpcm mono", SF_FORMAT_MS_ADPCM, 1, 8000},
        {"mu-law mono", SF_FORMAT_ULAW, 1, 8000},         {"a-law stereo", SF_FORMAT_ALAW, 2, 8000},
        {"gsm 6.10 mono", SF_FORMAT_GSM610, 1, 8000},
    };
    // WriteWave writes the file itself, so these seeds bypass Seed and repeat its path building
    // and failure count.
    for (const Good& g : good) {
        const std::string path = Folder("wave") + "/" + Slug(g.name);
        if (!wavetest::WriteWave(path, g.subtype, g.channels, g.rate, wavetest::Tone(320, g.channels, g.rate))) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            ++g_failures;
        }
    }
}

void Mp3Seeds() {
    for (const soundtest::HostileMp3& c : soundtest::HostileMp3s()) Seed("mp3", c.name, c.bytes);
    // 2205 samples at 22050 Hz last a tenth of a second, which keeps the seeds small.
    const std::vector<short> a = soundtest::Sine(2205, 22050, 440), b = soundtest::Sine(2205, 22050, 660);
    Seed("mp3", "mono 22050 Hz 32 kbps", soundtest::EncodeMp3(22050, 1, 32, a, a));
    Seed("mp3", "stereo 22050 Hz 64 kbps", soundtest::EncodeMp3(22050, 2, 64, a, b));
    // An MPEG-1 Layer III frame holds 1152 samples, so this is three frames' worth of sound.
    const std::vector<short> c = soundtest::Sine(1152 * 3, 44100, 440);
    std::vector<unsigned char> tagged = soundtest::InfoFrame();
    const std::vector<unsigned char> audio = soundtest::EncodeMp3(44100, 1, 128, c, c);
    // The info frame has to come first: players look for it in the first frame of the stream.
    tagged.insert(tagged.end(), audio.begin(), audio.end());
    Seed("mp3", "info frame then audio", tagged);
}

void ImgSeeds() {
    // Fixtures that do not have their seed flag set are left out.
    for (const imgtest::HostileImg& c : imgtest::HostileImgs())
        if (c.seed) Seed("imgdecoder", c.name, c.bytes);
    Seed("imgdecoder", "giflib 7 x 3, 4 colours", imgtest::EncodeWithGiflib(imgtest::MakePicture(7, 3, 4, 1)));
    Seed("imgdecoder", "giflib 40 x 30, 16 colours, comment",
         imgtest::EncodeWithGiflib(imgtest::MakePicture(40, 30, 16, 3), false, true));
    Seed("imgdecoder", "giflib 41 x 60, 16 colours, interlaced",
         imgtest::EncodeWithGiflib(imgtest::MakePicture(41, 60, 16, 5), false, false, true));
    // With a minimum code size of 2, code 4 clears the table, 5 ends the data and new entries
    // start at 6. Code 6 comes before it is defined and stands for 1 1. Code 2 then adds entry 7,
    // which fills the 3-bit range, so the codes after it take 4 bits. The pixels are 1 1 1 2 3 0,
    // the six of a 3 x 2 image.
    imgtest::CodeWriter w;
    for (int code : {4, 1, 6, 2}) w.Put(code, 3);
    for (int code : {3, 0, 5}) w.Put(code, 4);
    Seed("imgdecoder", "extensions around a 3 x 2 image",
         imgtest::ImgStream(4).Application().GraphicControl().Image(3, 2, 2, w.Finish()).Comment("seed").Trailer()
             .bytes());
}

void DibSeeds() {
    using dibtest::Dib;
    // The seventh argument is the size of the pixel data, with rows padded to four bytes: 3 pixels
    // of 8 bits take 4 bytes, two rows 8; 33 pixels of 1 bit take 8 bytes a row.
    Seed("dibreader", "8-bit, 16 colours", Dib(8, 3, 2, 0, 16, 16, 8));
    Seed("dibreader", "4-bit", Dib(4, 9, 1, 0, 0, 16, 8));
    Seed("dibreader", "1-bit", Dib(1, 33, 2, 0, 0, 2, 16));
    // A negative height means that the rows run from the top down.
    Seed("dibreader", "24-bit top-down", Dib(24, 2, -2, 0, 0, 0, 16));
    // Compression 3 is BI_BITFIELDS; the last 12 bytes are its three colour masks of four bytes.
    Seed("dibreader", "16-bit masks", Dib(16, 3, 1, 3, 0, 0, 8, 12));
    // RLE8: a run, a literal, a delta, end of line, end of bitmap.
    dibtest::Bytes rle = Dib(8, 8, 4, 1, 4, 4, 0);
    // The literal 0 3 2 3 1 carries a padding 0, because RLE8 literals end on an even byte;
    // without it the codes that follow would be read one byte off.
    for (uint8_t b : {3, 1, 0, 3, 2, 3, 1, 0, 0, 2, 1, 1, 0, 0, 2, 2, 0, 1}) rle.push_back(b);
    // The image size field is known only after the codes are appended: the total less the 40-byte
    // header and four palette entries of 4 bytes, here 18.
    dibtest::Put32(rle, 20, uint32_t(rle.size() - 40 - 16));
    Seed("dibreader", "rle8", rle);
    // The same 8-bit picture as a BMP file.
    dibtest::Bytes file(14, 0);
    const dibtest::Bytes dib = Dib(8, 3, 2, 0, 16, 16, 8);
    file[0] = 'B';
    file[1] = 'M';
    file.insert(file.end(), dib.begin(), dib.end());
    dibtest::Put32(file, 2, uint32_t(file.size()));
    // Pixels start after the file header, the info header and 16 palette entries of 4 bytes, at
    // byte 118.
    dibtest::Put32(file, 10, 14 + 40 + 64);
    Seed("dibreader", "bmp file", file);
}

void RegFileSeeds() {
    regstore::Key root;
    regstore::Key& game = root.AddChild("Software").AddChild("Kasumino");
    // The lengths are given because the values hold zero bytes, at which a plain C string would
    // end. The name's 9 bytes include its terminator.
    game.SetValue("bMusic", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
    game.SetValue("Name", REG_SZ, std::string("kasumino\0", 9));
    game.AddChild("Score").SetValue("Bytes", REG_BINARY, std::string("\x00\xff\x10", 3));
    const std::string file = regstore::Serialize(root);
    Seed("regfile", "three keys, three value types", file);
    Seed("regfile", "cut inside the last record", file.substr(0, file.size() - 5));
    Seed("regfile", "empty store", regstore::Serialize(regstore::Key()));
}

void ScoreFileSeeds() {
    StatTable table;
    ResetStats(table);
    auto image = [](const StatTable& t) {
        unsigned char bytes[kScoreFileBytes];
        EncodeStats(t, bytes);
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    };
    Seed("scorefile", "reset table", image(table));
    // Poem numbers follow their index, the second value stays within 0 to 100 and the third within
    // 0 to 8. For k = 3, n = 50 the record is 51, 50, 5.
    for (int k = 0; k < kStatTests; ++k)
        for (int n = 0; n < kStatPoems; ++n) table.rec[k][n] = StatRecord{n + 1, (7 * n + k) % 101, n % 9};
    Seed("scorefile", "rates and counts", image(table));
    Seed("scorefile", "longer file", image(table) + "tail");
    // Index 50 belongs to poem 51, so this one record breaks the order while the file keeps its
    // length.
    table.rec[3][50].poem = 52;
    Seed("scorefile", "poem out of place", image(table));
}

void HaraiFileSeeds() {
    auto image = [](int threshold, int average) {
        unsigned char bytes[kHaraiFileSize];
        EncodeHaraiCalibration(HaraiCalibration{threshold, average}, bytes);
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    };
    Seed("haraifile", "passed practice", image(196, 60));
    Seed("haraifile", "threshold zero", image(0, 0));
    // The average lies just one above the threshold.
    Seed("haraifile", "average above threshold", image(300, 301));
    Seed("haraifile", "one byte short", image(300, 60).substr(0, 7));
}

}  // namespace

// Returns 2 on wrong usage, 1 if a seed failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    WaveSeeds();
    Mp3Seeds();
    ImgSeeds();
    DibSeeds();
    RegFileSeeds();
    ScoreFileSeeds();
    HaraiFileSeeds();
    return g_failures ? 1 : 0;
}
