// Code page 932 helpers: the one lead-byte rule and conversions to and from UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace cp932 {

// A lead byte opens a two-byte character. Every scanner in the program asks this.
inline bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Bytes taken by the character at p (1 or 2). A lead byte at the very end, or
// followed by NUL, stands alone.
inline size_t CharLen(const char* p, const char* end) {
    if (p + 1 < end && IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') return 2;
    return 1;
}
inline size_t CharLen(const char* p) {
    if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') return 2;
    return 1;
}

// Converts with iconv "CP932". A text that has no form on the other side fails
// (false, out emptied); nothing is ever replaced by '?'.
bool ToUtf8(const char* text, size_t length, std::string& out);
bool FromUtf8(const char* text, size_t length, std::string& out);
inline bool ToUtf8(const std::string& text, std::string& out) { return ToUtf8(text.data(), text.size(), out); }
inline bool FromUtf8(const std::string& text, std::string& out) { return FromUtf8(text.data(), text.size(), out); }

// UTF-16 (host order) for Qt's QString.
bool ToUtf16(const char* text, size_t length, std::u16string& out);
bool FromUtf16(const char16_t* text, size_t length, std::string& out);

}  // namespace cp932
