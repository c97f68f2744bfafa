/*
 * Holds a run of bytes and offers copying, appending, comparing, searching, slicing and dumping on
 * top of it. Resizes of existing content pass through Realloc, which refuses a locked object;
 * SetLength turns a visible length into a block length for it, and Copy, Append and SetData build
 * on SetLength. A view takes its owner's block pointer, length and lock when it is made, and
 * WriteBack hands the owner the new block after a resize through the view. GetData and GetLength
 * translate the fields into the visible stretch. Allocations use nothrow, so a failure shows as
 * FALSE, null or an empty object.
 */
#include "util/Binary.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// A private copy of bytes that may live in a block about to be resized.
class Snapshot {
public:
    // When no copy is needed, m_data keeps pointing at the caller's bytes and nothing is
    // allocated. When a needed copy can't be allocated, m_data becomes null, and callers test
    // Data() before copying so that they never read a block already freed.
    Snapshot(const BYTE* data, int length, bool needed) : m_data(data) {
        if (needed && data && length > 0) {
            m_copy = new (std::nothrow) BYTE[length];
            if (m_copy) std::memcpy(m_copy, data, static_cast<size_t>(length));
            m_data = m_copy;
        }
    }
    ~Snapshot() { delete[] m_copy; }
    // A copied Snapshot would delete the same m_copy twice.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    const BYTE* Data() const { return m_data; }

private:
    const BYTE* m_data;
    BYTE* m_copy = nullptr;
};

int Min(int a, int b) { return a < b ? a : b; }

}  // namespace

CBinary::CBinary() { Init(); }

CBinary::CBinary(BYTE value, int count) {
    Init();
    if (count > 0) {
        m_pBlock = new (std::nothrow) BYTE[count];
        if (m_pBlock) {
            std::memset(m_pBlock, value, static_cast<size_t>(count));
            m_nLength = count;
        }
    }
    // Set even when count is 0 or the allocation failed. Copy and Append wrap raw bytes in such
    // locked temporaries, which never need to resize.
    m_bLocked = TRUE;
}

CBinary::CBinary(const void* bytes, int count) {
    Init();
    if (count > 0) {
        m_pBlock = new (std::nothrow) BYTE[count];
        if (m_pBlock) {
            // A null pointer with a positive count asks for that many zero bytes.
            if (bytes)
                std::memcpy(m_pBlock, bytes, static_cast<size_t>(count));
            else
                std::memset(m_pBlock, 0, static_cast<size_t>(count));
            m_nLength = count;
        }
    }
    m_bLocked = TRUE;
}

// Copies only the visible bytes into a block of its own. The result is an unlocked substance even
// when other is locked or a view: a view at offset 2 of five bytes yields three bytes.
CBinary::CBinary(const CBinary& other) {
    Init();
    int length = other.GetLength();
    if (length > 0) {
        m_pBlock = new (std::nothrow) BYTE[length];
        if (m_pBlock) {
            std::memcpy(m_pBlock, other.GetData(), static_cast<size_t>(length));
            m_nLength = length;
        }
    }
}

// A null owner leaves an empty substance. WriteBack reaches only the object named here, so Focus
// passes on m_pOwner when it makes a view from a view.
CBinary::CBinary(CBinary* owner, int offset, int length) {
    Init();
    if (!owner) return;
    m_pBlock = owner->m_pBlock;
    m_nLength = owner->m_nLength;
    m_bLocked = owner->m_bLocked;
    // A negative offset would make the view an owner of a block it does not own.
    m_nFocusOffset = offset < 0 ? 0 : offset;
    m_nFocusLength = length;
    m_pOwner = owner;
    if (length != -1) m_bLocked = TRUE;
}

CBinary::~CBinary() { CBinary::Release(); }

// Overwrites the fields without freeing, so a held block must be released first. An offset of -1
// marks a substance, a length of -1 an unbounded view, and an owner of this makes WriteBack do
// nothing.
void CBinary::Init() {
    m_pBlock = nullptr;
    m_nLength = 0;
    m_bLocked = FALSE;
    m_nFocusOffset = -1;
    m_nFocusLength = -1;
    m_pOwner = this;
}

void CBinary::Release() {
    // Must come before Init, which resets the offset that IsVirtual reads. A view leaves the block
    // to its owner.
    if (!IsVirtual()) delete[] m_pBlock;
    Init();
}

// Realloc has deleted the block the owner pointed at, so without this the owner would keep a
// dangling pointer and a stale length.
void CBinary::WriteBack() {
    if (m_pOwner && m_pOwner != this) {
        m_pOwner->m_pBlock = m_pBlock;
        m_pOwner->m_nLength = m_nLength;
    }
}

// Here n counts the whole block, including bytes in front of a view's offset. Growing {1, 2, 3, 4}
// to 8 adds four zeros; shrinking it to 2 keeps {1, 2}.
BOOL CBinary::Realloc(int n) {
    if (m_bLocked || n < 0) return FALSE;
    if (n == 0) {
        delete[] m_pBlock;
        m_pBlock = nullptr;
        m_nLength = 0;
    } else {
        BYTE* block = new (std::nothrow) BYTE[n];
        // The old block is still in place here, so a failed allocation leaves the content as it
        // was.
        if (!block) return FALSE;
        int keep = Min(m_nLength, n);
        if (keep > 0) std::memcpy(block, m_pBlock, static_cast<size_t>(keep));
        if (n > keep) std::memset(block + keep, 0, static_cast<size_t>(n - keep));
        delete[] m_pBlock;
        m_pBlock = block;
        m_nLength = n;
    }
    WriteBack();
    return TRUE;
}

BYTE* CBinary::SetData(const void* bytes, int n) {
    const BYTE* src = static_cast<const BYTE*>(bytes);
    // The range test asks whether the source overlaps the current block. With a five-byte block,
    // src at block + 2 and n = 3, it does, and SetLength would free the source before the copy.
    Snapshot snap(src, n, src && m_pBlock && src + n > m_pBlock && src < m_pBlock + m_nLength);
    // Copying n bytes into a locked object that kept another size would overrun it.
    if (!SetLength(n)) return nullptr;
    // A null source leaves the bytes as SetLength made them: old ones kept, new ones zero.
    if (snap.Data() && n > 0) std::memcpy(GetData(), snap.Data(), static_cast<size_t>(n));
    return GetData();
}

BOOL CBinary::IsVirtual() const { return m_nFocusOffset != -1; }

BOOL CBinary::HasFocusLength() const { return m_nFocusLength != -1; }

void CBinary::SetFocus(int offset, int length) {
    m_nFocusOffset = offset;
    m_nFocusLength = length;
    if (length != -1) m_bLocked = TRUE;
}

int CBinary::VisibleStart() const { return IsVirtual() ? m_nFocusOffset : 0; }

// Null whenever nothing is visible. The pointer holds only until the next resize, so methods fetch
// it again after SetLength.
BYTE* CBinary::GetData() const { return GetLength() > 0 ? m_pBlock + VisibleStart() : nullptr; }

// For a block of 5, offset 3 with length 10 gives Min(10, 2) = 2, and offset 5 or beyond gives 0.
int CBinary::GetLength() const {
    if (!IsVirtual()) return m_nLength;
    if (m_nFocusOffset < 0 || m_nFocusOffset >= m_nLength) return 0;
    int rest = m_nLength - m_nFocusOffset;
    // A bounded view never reaches past the block.
    return HasFocusLength() ? (m_nFocusLength < 0 ? 0 : Min(m_nFocusLength, rest)) : rest;
}

int CBinary::GetFocusOffset() const { return IsVirtual() ? m_nFocusOffset : 0; }

// Looks at the whole block, not the visible part. A view past the end has length 0 yet isn't
// empty, and Copy and Append use that difference.
BOOL CBinary::IsEmpty() const { return m_nLength == 0; }

BOOL CBinary::RemoveAll() { return Realloc(0); }

BOOL CBinary::IsLocked() const { return m_bLocked; }

BOOL CBinary::IsFree() const { return !m_bLocked; }

BOOL CBinary::Lock() {
    m_bLocked = TRUE;
    return TRUE;
}

// Returns the lock state after the call, so FALSE means the object is now free. A bounded view
// stays locked.
BOOL CBinary::Unlock() {
    if (!(IsVirtual() && HasFocusLength())) m_bLocked = FALSE;
    return m_bLocked;
}

BYTE* CBinary::LockData() {
    Lock();
    return GetDataPtr();
}

BOOL CBinary::UnlockData() { return Unlock(); }

BYTE CBinary::GetAt(int index) const {
    return index >= 0 && index < GetLength() ? GetData()[index] : 0;
}

void CBinary::SetAt(int index, BYTE value) {
    if (index >= 0 && index < GetLength()) GetData()[index] = value;
}

// The meaning of n depends on the object. On a substance it is an offset, on an unbounded view a
// length, on a bounded view a shift of the offset. Over {1, 2, 3, 4, 5}, Focus(2) shows {3, 4, 5},
// Focus(2) of that shows {3, 4}, and Focus(1) of that shows {4, 5}. The views are returned as
// unnamed temporaries so the copy is elided; the copy constructor would turn them into substances.
CBinary CBinary::Focus(int n) {
    if (!IsVirtual()) return CBinary(this, n, -1);
    if (!HasFocusLength()) {
        int rest = m_nLength - m_nFocusOffset;
        return CBinary(m_pOwner, m_nFocusOffset, rest < 0 ? 0 : Min(n, rest));
    }
    return CBinary(m_pOwner, m_nFocusOffset + n, -1);
}

BYTE* CBinary::GetDataPtr() const { return GetData(); }

BYTE CBinary::GetFirstByte() const { return GetAt(0); }

int CBinary::GetSize() const { return GetLength(); }

// For a view, n counts from its offset, so the block must also hold the bytes before it: offset 2
// with n = 5 makes a block of 7.
BOOL CBinary::SetLength(int n) {
    if (m_bLocked) return FALSE;
    return IsVirtual() ? Realloc(m_nFocusOffset + n) : Realloc(n);
}

BYTE* CBinary::GetBufferSetLength(int n) { return SetLength(n) ? GetData() : nullptr; }

BYTE* CBinary::GetBuffer(int n) {
    // A caller writes n bytes into what comes back: a failed grow gives nothing.
    if (n != 0 && n > GetLength() && !SetLength(n)) return nullptr;
    return GetData();
}

// The temporary has its own copy, so bytes may point into this object's block. The result is the
// first byte of the content afterwards, not a count.
int CBinary::Copy(const void* bytes, int n) {
    CBinary temp(bytes, n);
    return Copy(temp);
}

int CBinary::Copy(const CBinary& source) {
    int srcLength = source.GetLength();
    // A source with a block but nothing visible changes nothing, whereas a source without any
    // bytes goes on and empties a free target.
    if ((m_bLocked && GetLength() == 0) || (!source.IsEmpty() && srcLength == 0)) return 0;
    const BYTE* src = source.GetData();
    if (m_bLocked) {
        int n = Min(GetLength(), srcLength);
        // Both sides may be overlapping views of one block, which memcpy does not allow.
        if (n > 0) std::memmove(GetData(), src, static_cast<size_t>(n));
        return GetFirstByte();
    }
    // Objects sharing a block, such as an owner and its view or an object and itself, would lose
    // the source when SetLength frees it.
    Snapshot snap(src, srcLength, source.m_pBlock == m_pBlock && m_pBlock);
    if (!SetLength(srcLength)) return GetFirstByte();
    if (srcLength > 0 && snap.Data()) std::memcpy(GetData(), snap.Data(), static_cast<size_t>(srcLength));
    return GetFirstByte();
}

// A free object becomes exactly count bytes long, while a locked one has at most its first count
// bytes overwritten.
int CBinary::Fill(BYTE value, int count) {
    CBinary temp(value, count);
    return Copy(temp);
}

int CBinary::Append(BYTE value) {
    CBinary temp(&value, 1);
    return Append(temp);
}

int CBinary::Append(const void* bytes, int n) {
    CBinary temp(bytes, n);
    return Append(temp);
}

int CBinary::Append(const CBinary& source) {
    int srcLength = source.GetLength();
    if (m_bLocked || (!source.IsEmpty() && srcLength == 0)) return GetFirstByte();
    // Appending an object to itself appends a copy of its former content.
    Snapshot snap(source.GetData(), srcLength, source.m_pBlock == m_pBlock && m_pBlock);
    // Read before SetLength changes it, since it marks where the new bytes go.
    int old = GetLength();
    if (!SetLength(old + srcLength)) return GetFirstByte();
    if (srcLength > 0 && snap.Data()) std::memcpy(GetData() + old, snap.Data(), static_cast<size_t>(srcLength));
    return GetFirstByte();
}

// Goes through Fill, so a free object becomes one byte long and a locked one only has its first
// byte replaced. 300 stores 44, which is 300 - 256.
CBinary& CBinary::operator=(int value) { Fill(static_cast<BYTE>(value), 1); return *this; }
CBinary& CBinary::operator=(unsigned int value) { Fill(static_cast<BYTE>(value), 1); return *this; }
CBinary& CBinary::operator=(unsigned short value) { Fill(static_cast<BYTE>(value), 1); return *this; }
CBinary& CBinary::operator=(short value) { Fill(static_cast<BYTE>(value), 1); return *this; }
CBinary& CBinary::operator=(unsigned char value) { Fill(value, 1); return *this; }
CBinary& CBinary::operator=(char value) { Fill(static_cast<BYTE>(value), 1); return *this; }
CBinary& CBinary::operator=(long value) { Fill(static_cast<BYTE>(value), 1); return *this; }
CBinary& CBinary::operator=(unsigned long value) { Fill(static_cast<BYTE>(value), 1); return *this; }
// Takes over the bytes only; the target keeps its own lock state and focus.
CBinary& CBinary::operator=(const CBinary& source) { Copy(source); return *this; }
CBinary& CBinary::operator+=(int value) { Append(static_cast<BYTE>(value)); return *this; }
CBinary& CBinary::operator+=(unsigned int value) { Append(static_cast<BYTE>(value)); return *this; }
CBinary& CBinary::operator+=(unsigned short value) { Append(static_cast<BYTE>(value)); return *this; }
CBinary& CBinary::operator+=(short value) { Append(static_cast<BYTE>(value)); return *this; }
CBinary& CBinary::operator+=(unsigned char value) { Append(value); return *this; }
CBinary& CBinary::operator+=(char value) { Append(static_cast<BYTE>(value)); return *this; }
CBinary& CBinary::operator+=(long value) { Append(static_cast<BYTE>(value)); return *this; }
CBinary& CBinary::operator+=(unsigned long value) { Append(static_cast<BYTE>(value)); return *this; }
CBinary& CBinary::operator+=(const CBinary& source) { Append(source); return *this; }

int CBinary::CompareBytes(const BYTE* a, int aLength, const BYTE* b, int bLength, int limit) const {
    if (!a) aLength = 0;
    if (!b) bLength = 0;
    // The extra place is where a difference in length shows. {1, 2} against {1, 2, 3} compares
    // three places, and the last gives 0 - 3 = -3.
    int positions = limit > 0 ? limit : Min(aLength, bLength) + 1;
    int diff = 0;
    for (int i = 0; i < positions; ++i) {
        bool haveA = i < aLength;
        bool haveB = i < bLength;
        diff = (haveA ? a[i] : 0) - (haveB ? b[i] : 0);
        // Stopping where either side ends keeps a limit larger than both arrays from reading past
        // them.
        if (diff != 0 || !haveA || !haveB) break;
    }
    return diff;
}

int CBinary::Compare(const void* bytes, int n) const {
    // Nothing is compared here: the result is 0 even if this object holds bytes.
    if (n <= 0) return 0;
    CBinary temp(bytes, n);
    return Compare(temp, 0);
}

int CBinary::Compare(const CBinary& other, int limit) const {
    return CompareBytes(GetData(), GetLength(), other.GetData(), other.GetLength(), limit);
}

// One loop serves Find, ReverseFind and Count. An empty or null pattern gives -1, or 0 when
// counting.
int CBinary::Search(const BYTE* pattern, int n, bool backwards, bool count) const {
    int found = count ? 0 : -1;
    if (!pattern || n < 1) return found;
    const BYTE* data = GetData();
    // Negative when the pattern is longer than the data, so the loop never runs and a null data
    // pointer is not read.
    int last = GetLength() - n;
    for (int k = 0; k <= last; ++k) {
        int pos = backwards ? last - k : k;
        if (data[pos] != pattern[0]) continue;
        if (n > 1 && CompareBytes(data + pos + 1, n - 1, pattern + 1, n - 1, n - 1) != 0) continue;
        if (!count) return pos;
        // The scan moves on by one position, not by n, so overlapping matches count: {1, 1, 1}
        // holds {1, 1} twice.
        ++found;
    }
    return found;
}

int CBinary::Find(BYTE value) const { return Search(&value, 1, false, false); }
int CBinary::Find(const CBinary& pattern) const { return Search(pattern.GetData(), pattern.GetLength(), false, false); }
int CBinary::Find(const BYTE* pattern, int n) const { return Search(pattern, n, false, false); }
int CBinary::ReverseFind(BYTE value) const { return Search(&value, 1, true, false); }
int CBinary::ReverseFind(const CBinary& pattern) const {
    return Search(pattern.GetData(), pattern.GetLength(), true, false);
}
int CBinary::ReverseFind(const BYTE* pattern, int n) const { return Search(pattern, n, true, false); }
int CBinary::Count(BYTE value) const { return Search(&value, 1, false, true); }
int CBinary::Count(const CBinary& pattern) const { return Search(pattern.GetData(), pattern.GetLength(), false, true); }
int CBinary::Count(const BYTE* pattern, int n) const { return Search(pattern, n, false, true); }

void CBinary::DeleteLeft(int n) {
    if (IsVirtual() || m_bLocked || n <= 0) return;
    if (n >= GetLength()) {
        RemoveAll();
        return;
    }
    // Mid returns a separate object, so Copy can resize this one. DeleteLeft(2) on {1, 2, 3, 4, 5}
    // copies back {3, 4, 5}.
    CBinary rest = Mid(n);
    Copy(rest);
}

void CBinary::DeleteRight(int n) {
    if (IsVirtual() || m_bLocked || n <= 0) return;
    if (n >= GetLength()) {
        RemoveAll();
        return;
    }
    CBinary rest = Left(GetLength() - n);
    Copy(rest);
}

CBinary CBinary::Left(int n) const { return Mid(0, n); }

CBinary CBinary::Right(int n) const {
    int length = GetLength();
    // A negative n becomes 0, so Mid starts at the end and returns an empty object.
    if (n < 0) n = 0;
    return n >= length ? Mid(0) : Mid(length - n);
}

CBinary CBinary::Mid(int position) const { return Mid(position, GetLength()); }

// The result is a free substance with its own bytes. From five bytes, position 2 and count 10 give
// Min(10, 3) = 3 bytes.
CBinary CBinary::Mid(int position, int count) const {
    int length = GetLength();
    if (position < 0) position = 0;
    CBinary result;
    if (position >= length || count <= 0) return result;
    result.SetData(GetData() + position, Min(count, length - position));
    return result;
}

CString CBinary::GetString() const {
    const char* data = reinterpret_cast<const char*>(GetData());
    int length = GetLength();
    if (!data || length <= 0) return CString();
    // The bytes need not contain a NUL, so the visible length bounds the scan.
    return CString(data, static_cast<int>(strnlen(data, static_cast<size_t>(length))));
}

BOOL CBinary::GetString(CString& text) const {
    text = GetString();
    return TRUE;
}

BOOL CBinary::SetString(const CString& text) {
    int length = text.GetLength();
    if (length == 0) {
        RemoveAll();
        return TRUE;
    }
    // Fails on a locked object, where Copy then overwrites the front and SetAt ends the text if
    // there is room. On a free object Copy shrinks the length back to the text's own, so SetAt
    // falls outside and no NUL is kept.
    SetLength(length + 1);
    Copy(text.GetString(), length);
    SetAt(length, 0);
    return TRUE;
}

// line needs room for 17 chars and sixteen must hold 16 bytes. 0x7F passes through unchanged.
void CBinary::MakePrintable(char* line, const BYTE* sixteen) const {
    for (int i = 0; i < 16; ++i) {
        BYTE b = sixteen[i];
        line[i] = static_cast<char>(b < 0x20 || b >= 0x80 ? 0xA5 : b);
    }
    line[16] = '\0';
}

// Shows the whole block even for a view; only the focus fields in the head tell which part is
// visible.
CString CBinary::DumpText(const char* title) const {
    CString text;
    text.Format("%s\n\nbuff = %p, length = %d, %s, focus[%d][%d], %s\n\n", title ? title : "",
                static_cast<void*>(m_pBlock), m_nLength, m_bLocked ? "Locked" : "Free", m_nFocusOffset,
                m_nFocusLength, IsVirtual() ? "virtual" : "substance");
    for (int offset = 0; offset < m_nLength; offset += 16) {
        // Zeroed so that a short last row still has 16 defined bytes. For a length of 18, the
        // second row copies 2.
        BYTE row[16] = {};
        std::memcpy(row, m_pBlock + offset, static_cast<size_t>(Min(16, m_nLength - offset)));
        char printable[17];
        MakePrintable(printable, row);
        text.AppendFormat(
            "%08X  %08X  %02X %02X %02X %02X %02X %02X %02X %02X  %02X %02X %02X %02X %02X %02X %02X %02X  %s\n",
            static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(m_pBlock + offset)), static_cast<unsigned>(offset),
            row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10], row[11],
            row[12], row[13], row[14], row[15], printable);
    }
    return text;
}

void CBinary::Dump(const char* title) const {
    // There is no message box layer under the utility library; the dump goes to
    // the error stream, in UTF-8 where the text has a form there.
    CString text = DumpText(title);
    std::string out;
    if (!CStringToUtf8(text, out)) out = text.str();
    // The text goes in as an argument because a percent sign among the dumped bytes would
    // otherwise be read as a format.
    std::fprintf(stderr, "CBinary dumping\n%s", out.c_str());
}
