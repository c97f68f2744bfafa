/*
 * Implements the string operations over a std::string of code page 932 bytes. Scanning methods
 * walk from character to character with cp932::CharLen, mostly through ForEachChar, so the second
 * byte of a pair is not mistaken for an ASCII character. Substring, insert and delete calls work
 * on plain byte offsets and clamp them to the text. Formatting and code page conversion build
 * their result apart and store it at the end.
 */
#include "platform/text/CString.h"

#include <cstdio>
#include <cstring>

#include "platform/text/Cp932.h"

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Offsets of character starts: calls f(offset, length) for each character.
template <typename F>
void ForEachChar(const std::string& s, F f) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        size_t n = cp932::CharLen(p, end);
        // The callback returns false to stop the walk. The length is taken before the call, so a
        // callback may overwrite a single byte in place, but it must not resize the string.
        if (!f(static_cast<size_t>(p - s.data()), n)) return;
        p += n;
    }
}

}  // namespace

int CString::Compare(const char* text) const {
    int r = std::strcmp(m_s.c_str(), text ? text : "");
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* text) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    bool trail = false;
    for (;; ++a, ++b) {
        unsigned char ca = *a, cb = *b;
        // Trail bytes are compared unfolded: 0x82 0x41 and 0x82 0x61 are different characters,
        // although 0x41 and 0x61 are 'A' and 'a'.
        if (!trail) {
            if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
            if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
        // The bytes are equal here, so testing one side serves both. A trail byte may itself lie
        // in the lead range, and !trail keeps it from opening another pair.
        trail = !trail && cp932::IsLeadByte(*a);
    }
}

CString CString::Left(int count) const {
    // The count is in bytes and is not moved to a character boundary, so callers should pass
    // offsets that lie on one.
    count = Clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    // first is clamped before it is used to work out what remains. Comparing count with the
    // remainder also avoids first + count, which could overflow. Mid(4, 9) on "abcdef" has 2 bytes
    // left and gives "ef".
    first = Clamp(first, 0, GetLength());
    if (count < 0) count = 0;
    if (count > GetLength() - first) count = GetLength() - first;
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    count = Clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const {
    size_t n = 0;
    ForEachChar(m_s, [&](size_t at, size_t len) {
        for (size_t i = 0; i < len; ++i)
            if (!set || !std::strchr(set, m_s[at + i]) || m_s[at + i] == '\0') return false;
        // Moves on only after the whole character has passed, so the cut never falls inside a
        // pair.
        n = at + len;
        return true;
    });
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
    int at = FindOneOf(set);
    // No hit, or a null set, gives -1 and so the whole string.
    return at < 0 ? *this : Left(at);
}

// start carries the position between calls and becomes -1 when no token is left. On "a,,b,c" with
// "," it goes 0, 2, 5, 6 while "a", "b" and "c" come out; the fourth call returns an empty string
// and sets -1. Runs of separators therefore yield no empty tokens.
CString CString::Tokenize(const char* tokens, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    const char* set = tokens ? tokens : "";
    size_t p = static_cast<size_t>(start);
    while (p < m_s.size() && *set && std::strchr(set, m_s[p])) ++p;
    if (p >= m_s.size()) {
        start = -1;
        return CString();
    }
    size_t q = p;
    while (q < m_s.size()) {
        if (*set && std::strchr(set, m_s[q])) break;
        q += cp932::CharLen(m_s.data() + q, m_s.data() + m_s.size());
    }
    if (q > m_s.size()) q = m_s.size();
    // Steps over the separator that ended the token; at the end of the text there is none to skip.
    start = static_cast<int>(q < m_s.size() ? q + 1 : q);
    return CString(m_s.substr(p, q - p));
}

int CString::Find(char ch, int start) const {
    // start must be the offset of a character's first byte, since the walk takes its character
    // boundaries from there.
    if (start < 0 || start >= GetLength()) return -1;
    const char* base = m_s.data();
    const char* p = base + start;
    const char* end = base + m_s.size();
    while (p < end) {
        if (*p == ch) return static_cast<int>(p - base);
        p += cp932::CharLen(p, end);
    }
    return -1;
}

int CString::Find(const char* sub, int start) const {
    // start may equal the length here, unlike in the single-byte search, so an empty sub is found
    // at the very end.
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t n = std::strlen(sub);
    const char* base = m_s.data();
    const char* p = base + start;
    const char* end = base + m_s.size();
    for (;;) {
        if (static_cast<size_t>(end - p) >= n && std::memcmp(p, sub, n) == 0) return static_cast<int>(p - base);
        if (p >= end) return -1;
        p += cp932::CharLen(p, end);
    }
}

int CString::ReverseFind(char ch) const {
    int found = -1;
    // Scans forward and keeps the last hit, because a byte seen from the right cannot be told
    // apart as single or trail.
    ForEachChar(m_s, [&](size_t at, size_t len) {
        if (len == 1 && m_s[at] == ch) found = static_cast<int>(at);
        return true;
    });
    return found;
}

int CString::FindOneOf(const char* set) const {
    if (!set) return -1;
    int found = -1;
    ForEachChar(m_s, [&](size_t at, size_t len) {
        // strchr also finds the set's terminator, so a NUL byte in the text has to be ruled out
        // first.
        if (len == 1 && m_s[at] != '\0' && std::strchr(set, m_s[at])) {
            found = static_cast<int>(at);
            return false;
        }
        return true;
    });
    return found;
}

int CString::Replace(char from, char to) {
    int count = 0;
    ForEachChar(m_s, [&](size_t at, size_t len) {
        if (len == 1 && m_s[at] == from) {
            m_s[at] = to;
            ++count;
        }
        return true;
    });
    return count;
}

int CString::Replace(const char* from, const char* to) {
    // An empty pattern would match at every position without moving on, and the loop would not
    // end.
    if (!from || !*from) return 0;
    std::string repl = to ? to : "";
    size_t n = std::strlen(from);
    std::string out;
    int count = 0;
    const char* base = m_s.data();
    const char* p = base;
    const char* end = base + m_s.size();
    while (p < end) {
        if (static_cast<size_t>(end - p) >= n && std::memcmp(p, from, n) == 0) {
            // The scan resumes after the match in the source, so inserted text is not searched
            // again: replacing "a" with "aa" terminates.
            out += repl;
            p += n;
            ++count;
            continue;
        }
        size_t len = cp932::CharLen(p, end);
        out.append(p, len);
        p += len;
    }
    if (count) m_s.swap(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    int count = 0;
    ForEachChar(m_s, [&](size_t at, size_t len) {
        if (len == 1 && m_s[at] == ch)
            ++count;
        else
            out.append(m_s, at, len);
        return true;
    });
    if (count) m_s.swap(out);
    return count;
}

int CString::Insert(int index, char ch) {
    // An index past the end appends and a negative one inserts at the front.
    index = Clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    index = Clamp(index, 0, GetLength());
    if (text) m_s.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    // Moving a negative index to 0 does not shorten count: Delete(-2, 3) removes the first three
    // bytes.
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) {
        if (count > GetLength() - index) count = GetLength() - index;
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

namespace {

template <typename Pred>
void TrimRightBy(std::string& s, Pred drop) {
    // Scan forward so that a trail byte is never taken for a character of its own.
    size_t keep = 0;
    ForEachChar(s, [&](size_t at, size_t len) {
        // Ends up just past the last character that is to stay; for " a  " that is 2. If none
        // stays, the string becomes empty.
        if (!(len == 1 && drop(static_cast<unsigned char>(s[at])))) keep = at + len;
        return true;
    });
    s.resize(keep);
}

template <typename Pred>
void TrimLeftBy(std::string& s, Pred drop) {
    // Starts at the full length so that text made up wholly of dropped characters is erased.
    size_t start = s.size();
    ForEachChar(s, [&](size_t at, size_t len) {
        if (len == 1 && drop(static_cast<unsigned char>(s[at]))) return true;
        start = at;
        return false;
    });
    s.erase(0, start);
}

}  // namespace

CString& CString::TrimRight() {
    TrimRightBy(m_s, IsSpace);
    return *this;
}
CString& CString::TrimLeft() {
    TrimLeftBy(m_s, IsSpace);
    return *this;
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::TrimRight(char ch) {
    TrimRightBy(m_s, [ch](unsigned char c) { return c == static_cast<unsigned char>(ch); });
    return *this;
}
CString& CString::TrimLeft(char ch) {
    TrimLeftBy(m_s, [ch](unsigned char c) { return c == static_cast<unsigned char>(ch); });
    return *this;
}
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::TrimRight(const char* set) {
    // The terminator of set would match a NUL byte, hence the c != 0 test. A null set trims
    // nothing.
    if (set) TrimRightBy(m_s, [set](unsigned char c) { return c != 0 && std::strchr(set, c) != nullptr; });
    return *this;
}
CString& CString::TrimLeft(const char* set) {
    if (set) TrimLeftBy(m_s, [set](unsigned char c) { return c != 0 && std::strchr(set, c) != nullptr; });
    return *this;
}
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper() {
    ForEachChar(m_s, [&](size_t at, size_t len) {
        if (len == 1 && m_s[at] >= 'a' && m_s[at] <= 'z') m_s[at] = static_cast<char>(m_s[at] - 32);
        return true;
    });
    return *this;
}

CString& CString::MakeLower() {
    ForEachChar(m_s, [&](size_t at, size_t len) {
        if (len == 1 && m_s[at] >= 'A' && m_s[at] <= 'Z') m_s[at] = static_cast<char>(m_s[at] + 32);
        return true;
    });
    return *this;
}

CString& CString::MakeReverse() {
    // Characters are reversed, the bytes of a two-byte character keep their order.
    std::string out;
    out.reserve(m_s.size());
    ForEachChar(m_s, [&](size_t at, size_t len) {
        // Each character goes in front of those already copied, as one piece.
        out.insert(0, m_s, at, len);
        return true;
    });
    m_s.swap(out);
    return *this;
}

void CString::FormatV(const char* format, va_list args) {
    if (!format) {
        m_s.clear();
        return;
    }
    char small[256];
    va_list copy;
    // vsnprintf uses up its argument list, so the first pass gets a copy and args stays fresh for
    // a second one.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // n leaves out the NUL, so up to 255 bytes fit here. A result of 300 takes the second pass
    // with 301 bytes and is then cut back to 300. m_s is written only after formatting, so an
    // argument may point into this string.
    if (static_cast<size_t>(n) < sizeof small) {
        m_s.assign(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, args);
    big.resize(static_cast<size_t>(n));
    m_s.swap(big);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    // If formatting fails, tail is empty and the existing text stays as it was.
    m_s += tail.m_s;
}

char* CString::GetBuffer(int minLength) {
    // Growth pads with NULs that count towards the length until ReleaseBuffer cuts them off. The
    // pointer holds only until the string is next changed.
    if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
    return &m_s[0];
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(static_cast<size_t>(length > 0 ? length : 0));
    return &m_s[0];
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        m_s.resize(std::strlen(m_s.c_str()));
    } else if (static_cast<size_t>(newLength) <= m_s.size()) {
        m_s.resize(static_cast<size_t>(newLength));
    }
}

BOOL CStringToUtf8(const CString& text, std::string& out) {
    return cp932::ToUtf8(text.str(), out) ? TRUE : FALSE;
}

BOOL CStringFromUtf8(const std::string& text, CString& out) {
    std::string bytes;
    // Converting into a local first leaves out untouched on failure.
    if (!cp932::FromUtf8(text, bytes)) return FALSE;
    out = CString(std::move(bytes));
    return TRUE;
}
