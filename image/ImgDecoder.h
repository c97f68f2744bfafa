// Decoder of the "IMG" picture resources: GIF data streams whose first three
// bytes read "IMG". One image, a global colour table and no local table are all
// the resources use; an interlaced image is put back into row order. Text-free: no CString, no literals
// that depend on the execution character set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/windef.h"

// Codes thrown (as int) by the LZW decoder.
enum {
    kLzwTableFull = -2,
    kLzwDataExhausted = -3,
    kLzwTooLong = -4,  // more output than the caller allows
};

// The largest picture the decoder takes, in pixels: five times the game's
// largest (1500 x 2120). Anything declared larger is refused before its data
// are read, so no picture can ask for more than some tens of megabytes.
constexpr uint32_t kMaxImgPixels = 1u << 24;

// A growable byte block. Reserve(n) with n >= capacity moves the data into a
// zero-filled block of capacity + growth + n bytes; allocation failure throws.
class CByteBuffer {
public:
    explicit CByteBuffer(uint32_t growth = 256) : m_nGrowth(growth) {}
    virtual ~CByteBuffer();

    virtual BYTE* GetData() const { return m_pData; }
    virtual uint32_t GetLength() const { return m_nLength; }

    uint32_t GetCapacity() const { return m_nCapacity; }
    // For a writer that filled the block itself; n must lie within the capacity.
    void SetLength(uint32_t n) { m_nLength = n <= m_nCapacity ? n : m_nCapacity; }
    void SetGrowth(uint32_t growth) { m_nGrowth = growth; }

    void Reserve(uint32_t n);
    void Reverse();
    void Empty() { m_nLength = 0; }
    void Append(const BYTE* data, uint32_t count) {
        if (m_nLength + count >= m_nCapacity) Reserve(m_nLength + count);
        for (uint32_t i = 0; i < count; ++i) m_pData[m_nLength + i] = data[i];
        m_nLength += count;
    }
    void Push(BYTE b) {
        if (m_nLength + 1 >= m_nCapacity) Reserve(m_nLength + 1);
        m_pData[m_nLength++] = b;
    }
    // Makes room for count more bytes and returns where they go; the length
    // already counts them.
    BYTE* Extend(uint32_t count) {
        if (m_nLength + count >= m_nCapacity) Reserve(m_nLength + count);
        BYTE* at = m_pData + m_nLength;
        m_nLength += count;
        return at;
    }
    // Hands the block to the caller (delete[]) and leaves the buffer empty.
    BYTE* Detach();

    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

private:
    BYTE* m_pData = nullptr;
    uint32_t m_nLength = 0;
    uint32_t m_nCapacity = 0;
    uint32_t m_nGrowth;
};

struct LzwCodeEntry {
    uint8_t suffix;  // last byte of the code's string
    uint8_t first;   // first byte of the code's string
    int32_t prefix;  // -1 for a root code
};

// The code table of one LZW decoding. About 65 KB: it lives on the decoding
// routine's stack.
class CLzwDecoder {
public:
    enum { kTableSize = 8192 };

    explicit CLzwDecoder(int minCodeSize);

    void ResetTable();
    void MarkRootCodes();
    // Leaves the string of code in the string buffer.
    void GetCodeString(int code);

    bool IsDefined(int code) const { return (m_defined[code >> 3] >> (code & 7)) & 1; }
    void MarkDefined(int code) { m_defined[code >> 3] |= BYTE(1u << (code & 7)); }

    int m_nMinCodeSize;
    int m_nNextFree;
    LzwCodeEntry m_table[kTableSize];
    CByteBuffer m_string;
    BYTE m_defined[kTableSize / 8];
    // Where each code's string already stands in the output, and its length:
    // a code's string is copied from there instead of walked along its chain.
    uint32_t m_position[kTableSize];
    uint16_t m_length[kTableSize];
    // One past the highest entry written since the table was last reset.
    int m_nHighWater;
};

// The decoding loop: appends the decoded bytes to out. Throws kLzwDataExhausted
// or kLzwTableFull on malformed data, and kLzwTooLong as soon as out would hold
// more than limit bytes, so no stream can decode beyond what its caller wants.
void DecodeLzwInto(int minCodeSize, CByteBuffer& out, const BYTE* data, uint32_t length,
                   uint32_t limit = 0xFFFFFFFFu);

// Decodes into a new block of exactly *outLength bytes (delete[] by the caller).
void DecodeLzw(const BYTE* data, uint32_t length, BYTE** out, uint32_t* outLength, int minCodeSize,
               uint32_t limit = 0xFFFFFFFFu);

class CImgDecoder {
public:
    CImgDecoder() = default;
    ~CImgDecoder() { Free(); }

    // Decodes length bytes of resource data. Any read past the end fails.
    BOOL Decode(const BYTE* data, size_t length);
    // Walks the data as Decode does but decodes no pixels: the width, height
    // and colour count of the picture Decode would give.
    BOOL ReadLayout(const BYTE* data, size_t length);
    // A zero-filled 1064-byte BITMAPINFO block (delete[] by the caller): 8 bits,
    // rows top-down, biClrUsed 256, then the colour table. *size is the part that
    // matters, 40 + 4 x colour count. 0 when there is no table or no memory.
    int MakeBitmapInfo(BYTE** info, DWORD* size) const;
    void Free();

    CImgDecoder(const CImgDecoder&) = delete;
    CImgDecoder& operator=(const CImgDecoder&) = delete;

    // State, as read.
    const BYTE* m_pCursor = nullptr;
    const BYTE* m_pEnd = nullptr;
    char m_szSignature[4] = {};
    char m_szVersion[4] = {};
    uint16_t m_nScreenWidth = 0;
    uint16_t m_nScreenHeight = 0;
    uint8_t m_nBackground = 0;
    uint8_t m_nAspect = 0;
    uint8_t m_nPacked = 0;
    int32_t m_nColors = 0;
    BYTE* m_pColorTable = nullptr;  // m_nColors RGBQUADs {blue, green, red, 0}
    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    BYTE* m_pGathered = nullptr;
    int32_t m_nGathered = 0;
    int32_t m_nGatherCapacity = 0;
    BYTE* m_pPixels = nullptr;  // m_nWidth x m_nHeight indexes, top row first
    uint32_t m_nPixels = 0;
    uint8_t m_nMinCodeSize = 0;

private:
    // Bounded reads; false when the data end first.
    bool Take(void* out, size_t count);
    bool Skip(size_t count);
    bool ReadHeader();
    bool ReadColorTable();
    int NextBlock();
    BOOL Walk(const BYTE* data, size_t length, bool decode);
    bool ReadImage(bool decode);
    bool ReadGraphicControl();
    bool SkipSubBlocks();
    bool SkipApplicationExt();
    bool SkipPlainTextExt();
    bool GatherSubBlocks();
    void Deinterlace();
};
