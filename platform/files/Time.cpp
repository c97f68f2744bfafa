/*
 * Converts between local calendar fields and the stored second count using the C library.
 */
#include "platform/files/Time.h"

#include "platform/crt/Crt.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies.
    t.tm_isdst = -1;
    time_t v = mktime(&t);
    m_time = v == static_cast<time_t>(-1) ? 0 : v;
}

CTime CTime::GetCurrentTime() { return CTime(crt::time(nullptr)); }

struct tm CTime::Local() const {
    struct tm t = {};
    time_t v = m_time;
    // Fields are all zero if the conversion fails.
    if (!localtime_r(&v, &t)) t = {};
    return t;
}

CString CTime::Format(const char* format) const {
    if (!format || !*format) return CString();
    struct tm t = Local();
    // strftime gives 0 both for "too small" and for an empty result; grow a few times.
    for (size_t size = 256; size <= 65536; size *= 4) {
        // Sizes run 256, 1024, 4096, 16384 and 65536; after that the result is empty.
        std::string buffer(size, '\0');
        size_t n = strftime(&buffer[0], size, format, &t);
        if (n > 0) {
            buffer.resize(n);
            return CString(std::move(buffer));
        }
    }
    return CString();
}
