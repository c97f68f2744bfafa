/*
 * Runs the image cache end to end in a scratch folder and compares the files and images it
 * produces with what the resources call for. The fixture builds four resources in memory,
 * registers them and points the cache at the test's folder; tests then build or load an id, some
 * after planting a bad file that must be replaced. The resource tables and the cache folder are
 * shared by the whole process, so the fixture sets and resets them around each of its tests. The
 * last test feeds bytes straight to the checker.
 */
#include "image/ImageCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "image/testing/GifData.h"
#include "platform/files/TestFolder.h"
#include "platform/resources/Resources.h"

namespace {

using imgtest::Bytes;

// 3 x 2, 4 colours: rows 1 1 1 / 2 3 0.
Bytes SmallImg() {
    imgtest::CodeWriter w;
    // Code 4 clears and 5 ends. Code 6 is used in the very step that defines it: the previous
    // string, 1, plus its own first index, so 1 1. Code 2 then fills entry 7, the last that fits 3
    // bits, so the codes after it are 4 bits wide.
    for (auto [code, width] : {std::pair{4, 3}, {1, 3}, {6, 3}, {2, 3}, {3, 4}, {0, 4}, {5, 4}}) w.Put(code, width);
    return imgtest::ImgStream(4).Image(3, 2, 2, w.Finish()).Trailer().bytes();
}

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
}

// A 24-bit packed DIB, 2 x 2, bottom row first.
Bytes Sheet() {
    Bytes b;
    for (uint32_t v : {40u, 2u, 2u}) Put32(b, v);
    b.push_back(1), b.push_back(0), b.push_back(24), b.push_back(0);
    // Six zero words complete the 40-byte header, after 12 bytes of size and extents and 4 of
    // planes and depth. Each row below is 6 bytes of pixels and 2 of padding.
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    // Bottom row: (B, G, R) = (5, 5, 255), (250, 128, 3); top row (0, 0, 0), (255, 255, 255).
    for (int v : {5, 5, 255, 250, 128, 3, 0, 0}) b.push_back(BYTE(v));
    for (int v : {0, 0, 0, 255, 255, 255, 0, 0}) b.push_back(BYTE(v));
    return b;
}

class ImageCacheTest : public TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        MakeFolder("Data");
        SetImageCacheFolder(dir_);
        small_ = SmallImg();
        odd_ = imgtest::MakePicture(7, 3, 16, 5);
        oddData_ = imgtest::EncodeWithGiflib(odd_);
        broken_ = small_;
        broken_.resize(broken_.size() - 4);
        sheet_ = Sheet();
        ResetResourceTablesForTest();
        // The entries point into the byte vectors, so these must be filled before this line and
        // not resized while registered. TearDown resets the tables before the vectors are
        // destroyed.
        table_[0] = {"IMG", 292, small_.data(), small_.size()};
        table_[1] = {"IMG", 297, oddData_.data(), oddData_.size()};
        table_[2] = {"IMG", 298, broken_.data(), broken_.size()};
        table_[3] = {"BITMAP", 204, sheet_.data(), sheet_.size()};
        RegisterResourceData(table_, 4);
    }
    void TearDown() override {
        ResetResourceTablesForTest();
        SetImageCacheFolder("");
        TestFolder::TearDown();
    }

    Bytes small_, oddData_, broken_, sheet_;
    imgtest::Picture odd_;
    ResDataEntry table_[4];
};

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST_F(ImageCacheTest, GoldenFileOfASmallPicture) {
    ASSERT_TRUE(PrebuildImageCache(292));
    EXPECT_EQ(ImageCachePath(292), dir_ + "\\Data\\00000124.dat");
    Bytes expected;
    // N = 40 + 4 * 4 = 56, the header and four colours. With two rows padded from 3 to 4 bytes the
    // file has 4 + 56 + 8 = 68 bytes.
    Put32(expected, 56);
    for (uint32_t v : {40u, 3u, uint32_t(-2)}) Put32(expected, v);
    for (int v : {1, 0, 8, 0}) expected.push_back(BYTE(v));
    // The fifth word is the header's count of colours used. It says 256 although four entries
    // follow, which is why the loader works the count out from N.
    for (uint32_t v : {0u, 0u, 0u, 0u, 256u, 0u}) Put32(expected, v);
    for (int i = 0; i < 4; ++i) {
        uint32_t c = imgtest::TableColour(i);
        for (int v : {int(c & 0xFF), int((c >> 8) & 0xFF), int(c >> 16), 0}) expected.push_back(BYTE(v));
    }
    for (int v : {1, 1, 1, 0, 2, 3, 0, 0}) expected.push_back(BYTE(v));
    EXPECT_EQ(AsBytes(Get("Data\\00000124.dat")), expected);
}

TEST_F(ImageCacheTest, LoadsAs16BitsWithTheRightColours) {
    CDib dib;
    ASSERT_TRUE(LoadImgResource(dib, 292));
    EXPECT_EQ(dib.GetBitmapInfo()->bmiHeader.biBitCount, 16);
    ASSERT_EQ(dib.GetWidth(), 3);
    ASSERT_EQ(dib.GetHeight(), 2);
    auto colour = [](int i) {
        uint32_t c = imgtest::TableColour(i);
        // Through 5-6-5 and back by bit replication.
        int r = (c >> 16) & 0xF8, g = (c >> 8) & 0xFC, b = c & 0xF8;
        // Fills the lost low bits from the top ones: 0xF8 becomes 0xFF, while 0x33 is first cut to
        // 0x30 and then becomes 0x31.
        return RGB(r | r >> 5, g | g >> 6, b | b >> 5);
    };
    const int rows[2][3] = {{1, 1, 1}, {2, 3, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.GetPixel(x, y), colour(rows[y][x])) << x << "," << y;
}

TEST_F(ImageCacheTest, OddWidthsArePaddedAndLoad) {
    CDib dib;
    ASSERT_TRUE(LoadImgResource(dib, 297));
    EXPECT_EQ(dib.GetWidth(), 7);
    EXPECT_EQ(Get("Data\\00000129.dat").size(), 4u + 40 + 64 + 8 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            uint32_t c = odd_.table[odd_.pixels[size_t(y) * 7 + size_t(x)]];
            COLORREF got = dib.GetPixel(x, y);
            EXPECT_EQ(GetRValue(got) & 0xF8, (c >> 16) & 0xF8);
            EXPECT_EQ(GetGValue(got) & 0xFC, (c >> 8) & 0xFC);
        }
}

TEST_F(ImageCacheTest, FilesThatDoNotCheckOutAreRebuilt) {
    ASSERT_TRUE(PrebuildImageCache(292));
    const std::string good = Get("Data\\00000124.dat");
    std::string foreign = good;
    foreign[1] = 0x10;  // N = 4152
    std::string wrongDepth = good;
    wrongDepth[4 + 14] = 4;
    // The first three have the wrong length and are turned away before being read. The last two
    // have the right length and fail on their contents: N is above 1064, or the depth is neither 8
    // nor 24.
    const std::string damaged[] = {"", good.substr(0, 20), good.substr(0, good.size() - 1), foreign, wrongDepth};
    for (const std::string& bad : damaged) {
        SCOPED_TRACE(bad.size());
        Put("Data\\00000124.dat", bad);
        CDib dib;
        ASSERT_TRUE(LoadImgResource(dib, 292));
        EXPECT_EQ(dib.GetWidth(), 3);
        EXPECT_EQ(Get("Data\\00000124.dat"), good);
    }
}

// A cache file fits only when it says the picture's own width, height, depth and
// colours, and is exactly as long as its header makes it; anything else is rebuilt
// (a huge sparse file without being read).
TEST_F(ImageCacheTest, CacheFilesThatDoNotFitThePictureAreRebuilt) {
    ASSERT_TRUE(PrebuildImageCache(292));
    std::string good = Get("Data\\00000124.dat");
    // Rows of the 3 x 2 picture are padded to 4 bytes; padding means nothing, so a
    // right file with other padding is kept as it is.
    std::string padded = good;
    padded[padded.size() - 1] = 0x77;
    padded[padded.size() - 5] = 0x77;
    // N and the header block of another shape; with its rows, a consistent file.
    auto header = [](uint32_t colours, int32_t width, int32_t height, int bits) {
        Bytes b;
        uint32_t n = bits == 8 ? 40 + 4 * colours : 44;
        Put32(b, n);
        for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) Put32(b, v);
        b.push_back(1), b.push_back(0), b.push_back(BYTE(bits)), b.push_back(0);
        b.resize(4 + n, 0);
        return std::string(b.begin(), b.end());
    };
    auto shaped = [&header](uint32_t colours, int32_t width, int32_t height, int bits) {
        size_t stride = ((size_t(bits) * size_t(width) + 31) / 32) * 4;
        return header(colours, width, height, bits) + std::string(stride * size_t(height < 0 ? -height : height), 1);
    };
    // The first five files agree with their own headers and fail only against the picture. The
    // bottom-up one even has the right 68 bytes, so just the sign of its height gives it away; the
    // others already differ in length.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"16 x -16", shaped(4, 16, -16, 8)},
        {"1 x 1", shaped(4, 1, 1, 8)},
        {"bottom-up", shaped(4, 3, 2, 8)},
        {"eight colours", shaped(8, 3, -2, 8)},
        {"24 bits", shaped(0, 3, -2, 24)},
        {"a byte more", good + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("Data\\00000124.dat", c.file);
        CDib dib;
        ASSERT_TRUE(LoadImgResource(dib, 292));
        EXPECT_EQ(dib.GetWidth(), 3);
        EXPECT_EQ(dib.GetHeight(), 2);
        EXPECT_EQ(Get("Data\\00000124.dat"), good);
    }
    {
        SCOPED_TRACE("sparse 256 MB");
        Put("Data\\00000124.dat", header(4, 16384, -16384, 8));
        // Growing a file with truncate writes no data, so this one takes almost no disk space. Its
        // 268435516 bytes match its own header but not the 68 the picture calls for.
        ASSERT_EQ(truncate(Native("Data\\00000124.dat").c_str(), 4 + 56 + 16384 * 16384), 0);
        CDib dib;
        ASSERT_TRUE(LoadImgResource(dib, 292));
        EXPECT_EQ(dib.GetWidth(), 3);
        EXPECT_EQ(Get("Data\\00000124.dat"), good);
    }
    Put("Data\\00000124.dat", padded);
    CDib dib;
    ASSERT_TRUE(LoadImgResource(dib, 292));
    EXPECT_EQ(Get("Data\\00000124.dat"), padded);
    // The tinted sheet's right file is kept too; one of another size is not.
    ASSERT_TRUE(BuildTintedBitmapCache(kTintedSheetId, 0, 0, 0));
    const std::string sheet = Get("Data\\000000CC.dat");
    CDib tinted;
    ASSERT_TRUE(LoadImgResource(tinted, kTintedSheetId));
    EXPECT_EQ(Get("Data\\000000CC.dat"), sheet);  // untinted: not rebuilt
    Put("Data\\000000CC.dat", shaped(0, 4, 2, 24));
    ASSERT_TRUE(LoadImgResource(tinted, kTintedSheetId));
    EXPECT_EQ(tinted.GetWidth(), 2);
    EXPECT_NE(Get("Data\\000000CC.dat"), sheet);  // rebuilt with the tint
}

// A folder where no cache file can be written: the pictures come from the
// resources all the same, no file appears, and one line on stderr says so.
TEST_F(ImageCacheTest, AnUnwritableCacheKeepsThePicture) {
    // The removal works because Data is still empty. With a plain file in its place no path below
    // it can be created, whatever rights the tests run with.
    std::filesystem::remove(Native("Data"));
    Put("Data", "a file in the folder's place");
    testing::internal::CaptureStderr();
    CDib dib, odd, sheet;
    EXPECT_TRUE(LoadImgResource(dib, 292));
    EXPECT_TRUE(LoadImgResource(odd, 297));
    EXPECT_TRUE(LoadImgResource(sheet, kTintedSheetId));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(odd.GetWidth(), 7);
    EXPECT_EQ(sheet.GetWidth(), 2);
    const uint32_t c = imgtest::TableColour(1);
    EXPECT_EQ(GetRValue(dib.GetPixel(0, 0)) & 0xF8, (c >> 16) & 0xF8);
    EXPECT_EQ(GetBValue(dib.GetPixel(0, 0)) & 0xF8, c & 0xF8);
    EXPECT_EQ(Get("Data"), "a file in the folder's place");
    // Three writes failed, but the note is given once a process. This must stay the first test of
    // a run whose cache write fails, or there would be no line to capture.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("could not be written"), std::string::npos);
}

TEST_F(ImageCacheTest, FailedBuildsWriteNothing) {
    CDib dib(8, 5, 5, DIB_NO_KEY);
    EXPECT_FALSE(LoadImgResource(dib, 298));  // cut-short stream
    EXPECT_FALSE(LoadImgResource(dib, 301));  // no such resource
    EXPECT_EQ(dib.GetWidth(), 5);             // left as it was
    EXPECT_EQ(EntryCount(), 1u);              // only Data
    EXPECT_EQ(std::filesystem::is_empty(Native("Data")), true);
}

TEST_F(ImageCacheTest, TintedSheetBuiltOnFirstUse) {
    CDib sheet;
    ASSERT_TRUE(LoadImgResource(sheet, kTintedSheetId));
    EXPECT_EQ(sheet.GetWidth(), 2);
    const std::string file = Get("Data\\000000CC.dat");
    ASSERT_EQ(file.size(), 4u + 44 + 16);
    EXPECT_EQ(BYTE(file[0]), 44);
    EXPECT_EQ(BYTE(file[4 + 14]), 24);
    // Green and blue down by 10 and clamped at 0; red unchanged.
    const BYTE* px = reinterpret_cast<const BYTE*>(file.data()) + 48;
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[3], 240);
    EXPECT_EQ(px[4], 118);
    EXPECT_EQ(px[5], 3);
    EXPECT_EQ(sheet.GetPixel(1, 0) & 0xF8F8F8, RGB(255, 245, 245) & 0xF8F8F8);
    EXPECT_TRUE(BuildTintedBitmapCache(kTintedSheetId, 10, 0, 0));
    EXPECT_EQ(BYTE(Get("Data\\000000CC.dat")[4 + 44 + 2]), 255);  // clamped above
}

TEST_F(ImageCacheTest, RegistBuildIsRepeatable) {
    // Of the build's pictures only 292 and 297 are registered here; the ids without a resource
    // fail without stopping those after them.
    BuildRegistImageCaches();
    const std::string first = Get("Data\\00000124.dat"), sheet = Get("Data\\000000CC.dat");
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(sheet.empty());
    EXPECT_FALSE(Get("Data\\00000129.dat").empty());
    BuildRegistImageCaches();
    EXPECT_EQ(Get("Data\\00000124.dat"), first);
    EXPECT_EQ(Get("Data\\000000CC.dat"), sheet);
}

// What a writer killed during an earlier build left in Data goes; a live
// writer's temporary stays.
TEST_F(ImageCacheTest, RegistBuildSweepsTheTemporariesOfEndedWriters) {
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Once reaped, the child's number no longer belongs to a process; as a zombie it would still
    // count as one.
    waitpid(gone, nullptr, 0);
    const std::string stale = "Data\\.kasumino-" + std::to_string(gone) + "-0-000001.tmp";
    const std::string live = "Data\\.kasumino-" + std::to_string(getpid()) + "-0-000002.tmp";
    Put(stale.c_str(), "half a picture");
    Put(live.c_str(), "being written");
    BuildRegistImageCaches();
    EXPECT_FALSE(std::filesystem::exists(Native(stale.c_str())));
    EXPECT_TRUE(std::filesystem::exists(Native(live.c_str())));
}

TEST(ImageCacheFile, Checks) {
    Bytes good;
    Put32(good, 44);
    for (uint32_t v : {40u, 1u, 1u}) Put32(good, v);
    for (int v : {1, 0, 24, 0}) good.push_back(BYTE(v));
    // Six of these words finish the 40-byte header and the seventh is the extra 4 bytes that make
    // N 44. With its row the file has 52 bytes, so one byte less leaves the row incomplete.
    for (int i = 0; i < 7; ++i) Put32(good, 0);
    Put32(good, 0);  // one 24-bit row of 4 bytes
    EXPECT_TRUE(CheckImageCacheFile(good.data(), good.size()));
    EXPECT_FALSE(CheckImageCacheFile(good.data(), good.size() - 1));
    Bytes n39 = good;
    n39[0] = 39;
    EXPECT_FALSE(CheckImageCacheFile(n39.data(), n39.size()));
    EXPECT_FALSE(CheckImageCacheFile(nullptr, 0));
}
