// CTime: a point in time in whole seconds, read in local time as the class
// library's time value is.
#pragma once

#include <ctime>

#include "platform/text/CString.h"

class CTime {
public:
    CTime() = default;
    CTime(time_t t) : m_time(t) {}
    // Local time; month 1-12, day 1-31. An impossible date gives 0.
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const { return Local().tm_wday + 1; }

    // strftime of the local time; the format's other bytes are copied as they are.
    CString Format(const char* format) const;

    bool operator==(const CTime& o) const { return m_time == o.m_time; }
    bool operator!=(const CTime& o) const { return m_time != o.m_time; }
    bool operator<(const CTime& o) const { return m_time < o.m_time; }
    bool operator>(const CTime& o) const { return m_time > o.m_time; }
    bool operator<=(const CTime& o) const { return m_time <= o.m_time; }
    bool operator>=(const CTime& o) const { return m_time >= o.m_time; }
    // Seconds between two times.
    time_t operator-(const CTime& o) const { return m_time - o.m_time; }

private:
    struct tm Local() const;
    time_t m_time = 0;
};
