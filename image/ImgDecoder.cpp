#include "image/ImgDecoder.h"

#include <cstring>
#include <new>

// --- CByteBuffer -----------------------------------------------------------

CByteBuffer::~CByteBuffer() {
    delete[] m_pData;
    m_pData = nullptr;
    m_nLength = m_nCapacity = m_nGrowth = 0;
}

void CByteBuffer::Reserve(uint32_t n) {
    if (n < m_nCapacity) return;
    uint64_t wanted = uint64_t(m_nCapacity) + m_nGrowth + n;
    if (wanted > 0xFFFFFFFFu) throw std::bad_alloc();
    BYTE* block = new BYTE[size_t(wanted)]();
    if (m_nLength) std::memcpy(block, m_pData, m_nLength);
    delete[] m_pData;
    m_pData = block;
    m_nCapacity = uint32_t(wanted);
}

void CByteBuffer::Reverse() {
    if (m_nLength < 2) return;
    BYTE* a = m_pData;
    BYTE* b = m_pData + m_nLength - 1;
    while (a < b) {
        BYTE t = *a;
        *a++ = *b;
        *b-- = t;
    }
}

BYTE* CByteBuffer::Detach() {
    BYTE* data = m_pData;
    m_pData = nullptr;
    m_nLength = m_nCapacity = 0;
    return data;
}

// --- CLzwDecoder -----------------------------------------------------------

CLzwDecoder::CLzwDecoder(int minCodeSize)
    : m_nMinCodeSize(minCodeSize), m_nNextFree(0), m_string(256), m_nHighWater(kTableSize) {
    for (LzwCodeEntry& e : m_table) {
        e.suffix = 0;
        e.first = 0;
        e.prefix = -1;
    }
    m_string.Reserve(1);
    ResetTable();
}

void CLzwDecoder::ResetTable() {
    const int clear = 1 << m_nMinCodeSize;
    // Entries above the highest code used since the last reset are still as
    // that reset left them.
    const int upTo = m_nHighWater;
    m_nHighWater = clear + 2;
    m_nNextFree = clear + 2;
    for (int i = 0; i < upTo; ++i) {
        LzwCodeEntry& e = m_table[i];
        e.suffix = i < clear ? BYTE(i) : 0;
        e.first = i < clear ? BYTE(i) : 0;
        e.prefix = -1;
        m_length[i] = 1;
    }
    m_string.Empty();
    MarkRootCodes();
}

void CLzwDecoder::MarkRootCodes() {
    const int clear = 1 << m_nMinCodeSize;
    std::memset(m_defined, 0, sizeof m_defined);
    std::memset(m_defined, 0xFF, size_t(clear / 8));
    for (int c = clear & ~7; c < clear; ++c) MarkDefined(c);
}

void CLzwDecoder::GetCodeString(int code) {
    m_string.Empty();
    // Chains cannot loop (entries are only ever added after defined codes), but
    // the walk is bounded all the same.
    for (int steps = 0; code >= 0 && steps < kTableSize; ++steps) {
        m_string.Push(m_table[code].suffix);
        code = m_table[code].prefix;
    }
    m_string.Reverse();
}

// --- LZW decoding ----------------------------------------------------------

namespace {

// Codes are packed least-significant bit first; bits beyond the data read as 0.
// The reader keeps up to 64 bits at hand; bits above the count it keeps are the
// stream's next bits too, so a later refill only puts the same bits in again.
class CodeReader {
public:
    CodeReader(const BYTE* data, uint32_t length) : m_data(data), m_length(length) {}

    int Read(int width) {
        if (m_bits < width) Refill(width);
        const int code = int(m_acc & ((uint64_t(1) << width) - 1));
        m_acc >>= width;
        m_bits -= width;
        m_pos += uint64_t(width);
        return code;
    }
    // Bit position after the last code read.
    uint64_t Position() const { return m_pos; }

private:
    void Refill(int width) {
        if (m_next + 8 <= m_length) {
            uint64_t v = 0;
            for (int k = 0; k < 8; ++k) v |= uint64_t(m_data[m_next + k]) << (8 * k);
            m_acc |= v << m_bits;
            const int take = (63 - m_bits) >> 3;
            m_next += uint32_t(take);
            m_bits += 8 * take;
            return;
        }
        while (m_bits < width) {
            if (m_next < m_length) m_acc |= uint64_t(m_data[m_next]) << m_bits;
            ++m_next;
            m_bits += 8;
        }
    }

    const BYTE* m_data;
    uint32_t m_length;
    uint64_t m_acc = 0;
    int m_bits = 0;
    uint64_t m_next = 0;
    uint64_t m_pos = 0;
};

}  // namespace

void DecodeLzwInto(int minCodeSize, CByteBuffer& out, const BYTE* data, uint32_t length, uint32_t limit) {
    CLzwDecoder d(minCodeSize);
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    int width = minCodeSize + 1;
    CodeReader reader(data, length);

    // Reads the next code; true when it is the end code. Running out of data
    // before any other code throws.
    auto next = [&](int& code) {
        code = reader.Read(width);
        if (code == end) return true;
        if ((reader.Position() >> 3) > length) throw int(kLzwDataExhausted);
        return false;
    };

    // The output is written through locals (the buffer's own fields would be
    // read again after every byte stored) and its length handed back on the way out.
    BYTE* base = out.GetData();
    uint32_t used = out.GetLength();
    uint32_t room = out.GetCapacity();
    struct LengthBack {
        CByteBuffer& out;
        const uint32_t& used;
        ~LengthBack() { out.SetLength(used); }
    } lengthBack{out, used};
    auto ensure = [&](uint32_t n) {
        if (uint64_t(used) + n > limit) throw int(kLzwTooLong);
        if (used + n >= room) {
            out.SetLength(used);
            out.Reserve(used + n);
            base = out.GetData();
            room = out.GetCapacity();
        }
    };

    // Every defined code above the roots names a run of bytes that is already
    // in the output: the string of its prefix followed by one byte. It is
    // copied forward byte by byte, which also covers the run that ends in the
    // byte being written (a code that is defined as it is read).
    uint32_t prevAt = 0;
    auto emit = [&](int code) {
        const uint32_t at = used;
        if (code < clear) {
            ensure(1);
            base[used++] = BYTE(code);
        } else if (d.IsDefined(code)) {
            const uint32_t n = d.m_length[code];
            const uint32_t from = d.m_position[code];
            ensure(n);
            BYTE* dst = base + used;
            const BYTE* src = base + from;
            if (n > 16 && from + n <= at) {
                std::memcpy(dst, src, n);
            } else {
                for (uint32_t i = 0; i < n; ++i) dst[i] = src[i];
            }
            used += n;
        } else {
            // An undefined code right after a clear: its entry's one byte.
            ensure(1);
            base[used++] = d.m_table[code].suffix;
        }
        return at;
    };
    // A new entry: the previous code's string and one byte more.
    auto define = [&](int entry, int prev) {
        d.m_position[entry] = prevAt;
        d.m_length[entry] = uint16_t(d.m_length[prev] + 1);
        d.MarkDefined(entry);
    };

    int code = 0;
    for (;;) {
        // Start of data, or a clear code just read.
        width = minCodeSize + 1;
        d.ResetTable();
        if (next(code)) return;
        while (code == clear) {
            d.ResetTable();
            if (next(code)) return;
        }
        prevAt = emit(code);
        int prev = code;

        for (;;) {
            if (next(code)) return;
            if (code == clear) break;
            if (d.IsDefined(code)) {
                const uint32_t at = emit(code);
                const int entry = d.m_nNextFree;
                LzwCodeEntry& e = d.m_table[entry];
                e.suffix = d.m_table[code].first;
                e.first = d.m_table[prev].first;
                e.prefix = prev;
                define(entry, prev);
                d.m_nNextFree = entry + 1;
                prevAt = at;
            } else {
                // The standard case code == next free, and also a code above it:
                // the codes in between stay undefined.
                if (code >= d.m_nNextFree) d.m_nNextFree = code + 1;
                LzwCodeEntry& e = d.m_table[code];
                e.suffix = d.m_table[prev].first;
                e.first = e.suffix;
                e.prefix = prev;
                define(code, prev);
                prevAt = emit(code);
            }
            if (d.m_nNextFree > d.m_nHighWater) d.m_nHighWater = d.m_nNextFree;
            if (width < 12 && d.m_nNextFree == (1 << width)) ++width;
            prev = code;
            if (d.m_nNextFree == CLzwDecoder::kTableSize - 1) throw int(kLzwTableFull);
        }
    }
}

void DecodeLzw(const BYTE* data, uint32_t length, BYTE** out, uint32_t* outLength, int minCodeSize,
               uint32_t limit) {
    CByteBuffer buffer(4096);
    DecodeLzwInto(minCodeSize, buffer, data, length, limit);
    uint32_t n = buffer.GetLength();
    BYTE* block = new BYTE[n ? n : 1];
    if (n) std::memcpy(block, buffer.GetData(), n);
    *out = block;
    *outLength = n;
}

// --- CImgDecoder -----------------------------------------------------------

namespace {

constexpr int32_t kGatherStep = 0x20000;

inline void PutLe32(BYTE* p, uint32_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}
inline void PutLe16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

}  // namespace

void CImgDecoder::Free() {
    delete[] m_pColorTable;
    delete[] m_pGathered;
    delete[] m_pPixels;
    m_pColorTable = nullptr;
    m_pGathered = nullptr;
    m_pPixels = nullptr;
    m_nGathered = m_nGatherCapacity = 0;
    m_nPixels = 0;
}

bool CImgDecoder::Take(void* out, size_t count) {
    if (size_t(m_pEnd - m_pCursor) < count) return false;
    std::memcpy(out, m_pCursor, count);
    m_pCursor += count;
    return true;
}

bool CImgDecoder::Skip(size_t count) {
    if (size_t(m_pEnd - m_pCursor) < count) return false;
    m_pCursor += count;
    return true;
}

bool CImgDecoder::ReadHeader() {
    BYTE h[13];
    if (!Take(h, sizeof h)) return false;
    std::memcpy(m_szSignature, h, 3);
    m_szSignature[3] = 0;
    // Compared as bytes: the signature is ASCII whatever the execution charset.
    if (!(h[0] == 0x49 && h[1] == 0x4D && h[2] == 0x47)) return false;
    std::memcpy(m_szVersion, h + 3, 3);
    m_szVersion[3] = 0;
    m_nScreenWidth = uint16_t(h[6] | (h[7] << 8));
    m_nScreenHeight = uint16_t(h[8] | (h[9] << 8));
    m_nPacked = h[10];
    m_nBackground = h[11];
    m_nAspect = h[12];
    m_nColors = 1 << ((m_nPacked & 7) + 1);
    return true;
}

bool CImgDecoder::ReadColorTable() {
    const size_t bytes = size_t(m_nColors) * 3;
    if (size_t(m_pEnd - m_pCursor) < bytes) return false;
    m_pColorTable = new (std::nothrow) BYTE[size_t(m_nColors) * 4];
    if (!m_pColorTable) return false;
    for (int i = 0; i < m_nColors; ++i) {
        const BYTE* rgb = m_pCursor + 3 * i;
        BYTE* q = m_pColorTable + 4 * i;
        q[0] = rgb[2];
        q[1] = rgb[1];
        q[2] = rgb[0];
        q[3] = 0;
    }
    m_pCursor += bytes;
    return true;
}

// The label of a known extension, 0x2C, 0x3B, 0 for anything else, -1 at the end
// of the data.
int CImgDecoder::NextBlock() {
    BYTE b;
    if (!Take(&b, 1)) return -1;
    if (b == 0x21) {
        BYTE label;
        if (!Take(&label, 1)) return -1;
        if (label == 0x01 || label == 0xF9 || label == 0xFE || label == 0xFF) return label;
        return 0;
    }
    if (b == 0x2C || b == 0x3B) return b;
    return 0;
}

bool CImgDecoder::ReadGraphicControl() { return Skip(6); }

bool CImgDecoder::SkipSubBlocks() {
    for (;;) {
        BYTE n;
        if (!Take(&n, 1)) return false;
        if (n == 0) return true;
        if (!Skip(n)) return false;
    }
}

bool CImgDecoder::SkipApplicationExt() { return Skip(12) && SkipSubBlocks(); }

bool CImgDecoder::SkipPlainTextExt() { return Skip(13) && SkipSubBlocks(); }

bool CImgDecoder::GatherSubBlocks() {
    delete[] m_pGathered;
    m_pGathered = new BYTE[kGatherStep];
    m_nGatherCapacity = kGatherStep;
    m_nGathered = 0;
    for (;;) {
        BYTE n;
        if (!Take(&n, 1)) return false;
        if (n == 0) return true;
        if (size_t(m_pEnd - m_pCursor) < n) return false;
        if (m_nGathered + n > m_nGatherCapacity) {
            if (m_nGatherCapacity > 0x7FFFFFFF - kGatherStep) throw std::bad_alloc();
            BYTE* grown = new BYTE[size_t(m_nGatherCapacity) + kGatherStep];
            std::memcpy(grown, m_pGathered, size_t(m_nGathered));
            delete[] m_pGathered;
            m_pGathered = grown;
            m_nGatherCapacity += kGatherStep;
        }
        std::memcpy(m_pGathered + m_nGathered, m_pCursor, n);
        m_pCursor += n;
        m_nGathered += n;
    }
}

bool CImgDecoder::ReadImage(bool decode) {
    BYTE d[9];
    if (!Take(d, sizeof d)) return false;
    // Left and top (d[0..3]) are passed over: the image is taken from (0, 0).
    m_nWidth = uint16_t(d[4] | (d[5] << 8));
    m_nHeight = uint16_t(d[6] | (d[7] << 8));
    if (d[8] & 0x80) return false;  // local colour table
    const bool interlaced = (d[8] & 0x40) != 0;
    const uint32_t pixels = uint32_t(m_nWidth) * m_nHeight;
    if (pixels > kMaxImgPixels) return false;
    BYTE mcs;
    if (!Take(&mcs, 1)) return false;
    m_nMinCodeSize = mcs;
    if (mcs < 2 || mcs > 8) return false;
    if (!decode) return SkipSubBlocks();

    // A second image replaces the first.
    delete[] m_pPixels;
    m_pPixels = nullptr;
    m_nPixels = 0;
    bool ok = false;
    try {
        if (GatherSubBlocks()) {
            BYTE* decoded = nullptr;
            uint32_t count = 0;
            // Decoding stops at the declared size: more data than pixels fail at once.
            DecodeLzw(m_pGathered, uint32_t(m_nGathered), &decoded, &count, mcs, pixels);
            m_pPixels = decoded;
            m_nPixels = count;
            ok = count == pixels;
            if (ok && interlaced) Deinterlace();
        }
    } catch (...) {
        ok = false;
    }
    delete[] m_pGathered;
    m_pGathered = nullptr;
    m_nGathered = m_nGatherCapacity = 0;
    return ok;
}

// The rows of an interlaced image arrive in four passes: every eighth row from
// row 0, every eighth from row 4, every fourth from row 2, every second from row 1.
void CImgDecoder::Deinterlace() {
    const size_t width = m_nWidth;
    BYTE* rows = new BYTE[m_nPixels ? m_nPixels : 1];
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    const BYTE* from = m_pPixels;
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < m_nHeight; y += kStep[pass]) {
            std::memcpy(rows + size_t(y) * width, from, width);
            from += width;
        }
    }
    delete[] m_pPixels;
    m_pPixels = rows;
}

BOOL CImgDecoder::Decode(const BYTE* data, size_t length) { return Walk(data, length, true); }

BOOL CImgDecoder::ReadLayout(const BYTE* data, size_t length) { return Walk(data, length, false); }

BOOL CImgDecoder::Walk(const BYTE* data, size_t length, bool decode) {
    Free();
    m_nColors = 0;
    m_nWidth = m_nHeight = 0;
    if (!data) return FALSE;
    m_pCursor = data;
    m_pEnd = data + length;
    if (!ReadHeader()) return FALSE;
    if ((m_nPacked & 0x80) && !ReadColorTable()) return FALSE;

    for (;;) {
        switch (NextBlock()) {
        case -1:
            return FALSE;
        case 0x2C:
            if (!ReadImage(decode)) return FALSE;
            break;
        case 0xF9:
            if (!ReadGraphicControl()) return FALSE;
            break;
        case 0xFE:
            if (!SkipSubBlocks()) return FALSE;
            break;
        case 0xFF:
            if (!SkipApplicationExt()) return FALSE;
            break;
        case 0x01:
            if (!SkipPlainTextExt()) return FALSE;
            break;
        default:  // the trailer, or anything unknown, ends the data
            return TRUE;
        }
    }
}

int CImgDecoder::MakeBitmapInfo(BYTE** info, DWORD* size) const {
    if (!m_pColorTable || m_nColors <= 0 || m_nColors > 256) return 0;
    BYTE* block = new (std::nothrow) BYTE[1064]();
    if (!block) return 0;
    PutLe32(block + 0, 40);
    PutLe32(block + 4, m_nWidth);
    PutLe32(block + 8, uint32_t(-int32_t(m_nHeight)));
    PutLe16(block + 12, 1);
    PutLe16(block + 14, 8);
    PutLe32(block + 16, 0);  // BI_RGB
    PutLe32(block + 32, 256);
    std::memcpy(block + 40, m_pColorTable, size_t(m_nColors) * 4);
    *info = block;
    *size = DWORD(40 + 4 * m_nColors);
    return 1;
}
