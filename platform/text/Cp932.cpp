#include "platform/text/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace cp932 {
namespace {

// The converter modules (the code page's and UTF-16's) stay loaded for the life
// of the program: a descriptor that needs both is opened once and never closed,
// so that the conversions of several threads never load and unload a module
// under each other.
void PinConverter() {
    static const iconv_t pinned = iconv_open("UTF-16LE", "CP932");
    (void)pinned;
}

// iconv descriptors are not thread-safe; each conversion opens its own. The cost is
// small next to what the callers do with the text (file names, UI strings).
bool Convert(const char* to, const char* from, const char* in, size_t inBytes, std::string& out) {
    out.clear();
    PinConverter();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string result;
    result.resize(inBytes * 2 + 16);
    char* src = const_cast<char*>(in);
    size_t srcLeft = inBytes;
    size_t done = 0;
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = &result[done];
        size_t dstLeft = result.size() - done;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        done = result.size() - dstLeft;
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                result.resize(result.size() * 2);
                continue;
            }
            ok = false;  // EILSEQ or EINVAL: no form on the other side
            break;
        }
        if (r != 0) {  // irreversible conversions count as failures
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return false;
    result.resize(done);
    out.swap(result);
    return true;
}

}  // namespace

bool ToUtf8(const char* text, size_t length, std::string& out) {
    return Convert("UTF-8", "CP932", text, length, out);
}

bool FromUtf8(const char* text, size_t length, std::string& out) {
    return Convert("CP932", "UTF-8", text, length, out);
}

bool ToUtf16(const char* text, size_t length, std::u16string& out) {
    out.clear();
    std::string bytes;
    if (!Convert("UTF-16LE", "CP932", text, length, bytes)) return false;
    out.resize(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return true;
}

bool FromUtf16(const char16_t* text, size_t length, std::string& out) {
    std::string bytes(length * 2, '\0');
    for (size_t i = 0; i < length; ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return Convert("CP932", "UTF-16LE", bytes.data(), bytes.size(), out);
}

}  // namespace cp932
