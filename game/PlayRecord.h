// CPlayRecord: one field game's take statistics (how many takes, the running
// average of their times) in a 9-byte binary registry value with a check byte.
// Load on construction, one sample, save on destruction.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

// The key and the value names of modes 0..2; NULL for any other mode.
extern const char kPlayRecordKey[];
const char* PlayRecordValueName(int mode);

class CPlayRecord {
public:
    explicit CPlayRecord(CString valueName);
    virtual ~CPlayRecord();
    CPlayRecord(const CPlayRecord&) = delete;
    CPlayRecord& operator=(const CPlayRecord&) = delete;

    void Load();
    void AddSample(int ms);
    void Save();

    BOOL IsFrozen() const { return m_bFrozen; }
    int GetCount() const { return m_nCount; }
    int GetAverage() const { return m_nAverage; }

    // The stored form: the two values complemented and spread over bytes 0-3 and
    // 5-8, byte 4 the sum of the other eight. Decode fails on a bad length or sum.
    static void Encode(int count, int average, BYTE out[9]);
    static BOOL Decode(const BYTE* bytes, int length, int* count, int* average);

protected:
    BOOL m_bFrozen;
    CString m_strValueName;
    CString m_strKeyPath;
    int m_nCount;
    int m_nAverage;
};
