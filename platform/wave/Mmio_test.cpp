/*
 * Runs the chunk reader over small RIFF images built in memory. A wrapper owns the bytes together
 * with the handle on them, and a helper makes the usual two descents, into the WAVE form and then
 * to a named chunk. The tests check offsets and padding, the step from one chunk to the next,
 * images in which the chunk must not be found, and the opens that must be refused.
 */
#include "platform/wave/Mmio.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/wave/testing/WaveFixtures.h"

using wavetest::Chunk;
using wavetest::Riff;

namespace {

class MemoryFile {
public:
    // The bytes move into the member first, because the handle keeps a pointer to them for as long
    // as it is open.
    explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
        MMIOINFO info{};
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = reinterpret_cast<char*>(m_bytes.data());
        info.cchBuffer = static_cast<LONG>(m_bytes.size());
        m_file = mmioOpenA(nullptr, &info, MMIO_READ | MMIO_ALLOCBUF);
    }
    ~MemoryFile() {
        if (m_file) mmioClose(m_file, 0);
    }
    HMMIO get() const { return m_file; }

private:
    std::vector<uint8_t> m_bytes;
    HMMIO m_file = nullptr;
};

// Descends into RIFF "WAVE" and then to the chunk named id; the result code.
MMRESULT FindInWave(HMMIO file, const char* id, MMCKINFO* riff, MMCKINFO* found) {
    *riff = MMCKINFO{};
    // The wanted form type goes in through the same record that receives the result, so it is set
    // after the clearing and before the call.
    riff->fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMRESULT r = mmioDescend(file, riff, nullptr, MMIO_FINDRIFF);
    if (r != MMSYSERR_NOERROR) return r;
    *found = MMCKINFO{};
    found->ckid = mmioFOURCC(id[0], id[1], id[2], id[3]);
    return mmioDescend(file, found, riff, MMIO_FINDCHUNK);
}

}  // namespace

TEST(MmioTest, FindsChunksPastOddSizedOnesAndReadsTheirBodies) {
    MemoryFile f(Riff("WAVE", {Chunk("junk", {1, 2, 3}), Chunk("LIST", {'I', 'N', 'F', 'O'}),
                               Chunk("data", {9, 8, 7, 6, 5})}));
    MMCKINFO riff, data;
    ASSERT_EQ(FindInWave(f.get(), "data", &riff, &data), MMSYSERR_NOERROR);
    // The offset points at the form type, right behind the 8-byte RIFF header.
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(data.cksize, 5u);
    // RIFF header 12, "junk" 8 + 3 + pad, "LIST" 8 + 4, then the "data" header.
    EXPECT_EQ(data.dwDataOffset, 12u + 12u + 12u + 8u);
    char body[8] = {};
    // The chunk's five bytes and its pad byte, then the end of the file.
    EXPECT_EQ(mmioRead(f.get(), body, 8), 6);
    // The file is 50 bytes long, 44 up to the body and 6 with the pad byte, so the position now
    // stands at its end.
    EXPECT_EQ(mmioRead(f.get(), body, 8), 0);
    EXPECT_EQ(body[0], 9);
    EXPECT_EQ(body[4], 5);
}

TEST(MmioTest, AscendSkipsThePadByteSoThePlainDescendReadsTheNextChunk) {
    MemoryFile f(Riff("WAVE", {Chunk("odd ", {1}), Chunk("next", {2, 2})}));
    MMCKINFO riff, odd;
    ASSERT_EQ(FindInWave(f.get(), "odd ", &riff, &odd), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioAscend(f.get(), &odd, 0), MMSYSERR_NOERROR);
    MMCKINFO next{};
    // The body was not read, yet ascending leads from 20 to 22. Without a search flag the descent
    // takes whatever header stands there, so a position of 21 would give a wrong id.
    ASSERT_EQ(mmioDescend(f.get(), &next, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(next.ckid, mmioFOURCC('n', 'e', 'x', 't'));
    EXPECT_EQ(next.cksize, 2u);
}

TEST(MmioTest, ChunksThatCannotBeFoundAreReportedNotGuessed) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* wanted;
    };
    std::vector<uint8_t> truncatedHeader = Riff("WAVE", {Chunk("fmt ", {1, 2})});
    // The RIFF size was stored before these three bytes were added, so the RIFF ends at 22 and the
    // file at 25. A header at 22 would need to reach 30.
    truncatedHeader.insert(truncatedHeader.end(), {'d', 'a', 't'});
    const std::vector<Case> cases = {
        {"other form type", Riff("AVI ", {Chunk("data", {1, 2})}), "data"},
        {"no such chunk", Riff("WAVE", {Chunk("fmt ", {1, 2})}), "data"},
        {"chunk outside the RIFF's stated size", Riff("WAVE", {Chunk("fmt ", {1, 2}), Chunk("data", {1, 2})}, 4 + 10),
         "data"},
        {"header cut short", truncatedHeader, "data"},
        {"size runs past the file", Riff("WAVE", {Chunk("fmt ", {1, 2}, 1000), Chunk("data", {1})}), "data"},
        {"not RIFF at all", Chunk("RIFX", {'W', 'A', 'V', 'E'}), "data"},
        {"empty file", {}, "data"},
    };
    for (const Case& c : cases) {
        MemoryFile f(c.bytes);
        // Opening does not look at the contents, so even the empty and the non-RIFF image give a
        // handle, and the error has to come from a descent.
        ASSERT_NE(f.get(), nullptr) << c.name;
        MMCKINFO riff, found;
        EXPECT_EQ(FindInWave(f.get(), c.wanted, &riff, &found), MMIOERR_CHUNKNOTFOUND) << c.name;
    }
}

TEST(MmioTest, OnlyMemoryFilesOpen) {
    MMIOINFO info{};
    char name[] = "file.wav";
    EXPECT_EQ(mmioOpenA(name, &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, static_cast<UINT>(MMIOERR_CANNOTOPEN));
    // The record is repaired step by step, so that each later open has one reason left to fail:
    // first the null block, then the write flag.
    info.fccIOProc = FOURCC_MEM;
    info.cchBuffer = 4;
    info.pchBuffer = nullptr;
    EXPECT_EQ(mmioOpenA(nullptr, &info, MMIO_READ), nullptr) << "a size without a block";
    char block[4] = {};
    info.pchBuffer = block;
    EXPECT_EQ(mmioOpenA(nullptr, &info, MMIO_WRITE), nullptr) << "read only";
}
