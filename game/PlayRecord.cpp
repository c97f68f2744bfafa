#include "game/PlayRecord.h"

#include "game/GameIds.h"
#include "util/Binary.h"
#include "util/Registry.h"

const char kPlayRecordKey[] = "HKEY_CURRENT_USER\\Software\\NOVA-FERN\\Network";

const char* PlayRecordValueName(int mode) {
    switch (mode) {
    case RECORD_GENPEI_GASSEN: return "GenpeiGassen2";
    case RECORD_TIRASI_TORI: return "TirasiTori2";
    case RECORD_KYOUGI_KARUTA: return "KyougiKaruta2";
    default: return nullptr;
    }
}

namespace {

// Where byte i (little-endian) of the complemented count and of the complemented
// average goes: the two values are interleaved around the check byte.
const int kCountAt[4] = {7, 0, 5, 2};
const int kAverageAt[4] = {3, 8, 1, 6};
const int kCheckAt = 4;

BYTE CheckSum(const BYTE* bytes) {
    unsigned sum = 0;
    for (int i = 0; i < 9; ++i)
        if (i != kCheckAt) sum += bytes[i];
    return static_cast<BYTE>(sum & 0xFF);
}

}  // namespace

void CPlayRecord::Encode(int count, int average, BYTE out[9]) {
    DWORD c = ~static_cast<DWORD>(count);
    DWORD a = ~static_cast<DWORD>(average);
    for (int i = 0; i < 4; ++i) {
        out[kCountAt[i]] = static_cast<BYTE>(c >> (8 * i));
        out[kAverageAt[i]] = static_cast<BYTE>(a >> (8 * i));
    }
    out[kCheckAt] = CheckSum(out);
}

BOOL CPlayRecord::Decode(const BYTE* bytes, int length, int* count, int* average) {
    if (!bytes || length != 9 || bytes[kCheckAt] != CheckSum(bytes)) return FALSE;
    DWORD c = 0, a = 0;
    for (int i = 0; i < 4; ++i) {
        c |= static_cast<DWORD>(bytes[kCountAt[i]]) << (8 * i);
        a |= static_cast<DWORD>(bytes[kAverageAt[i]]) << (8 * i);
    }
    *count = static_cast<int>(~c);
    *average = static_cast<int>(~a);
    return TRUE;
}

CPlayRecord::CPlayRecord(CString valueName)
    : m_bFrozen(FALSE), m_strValueName(valueName), m_strKeyPath(kPlayRecordKey), m_nCount(0), m_nAverage(0) {
    Load();
}

CPlayRecord::~CPlayRecord() { Save(); }

void CPlayRecord::Load() {
    m_nCount = 0;
    m_nAverage = 0;
    CRegistry registry(m_strKeyPath);
    CBinary data;
    // No key or no value yet: a fresh record, created by the first save.
    if (!registry.ReadBinary(CString(""), m_strValueName, data)) return;
    int count = 0, average = 0;
    if (!Decode(data.GetData(), data.GetLength(), &count, &average)) {
        // A damaged value is left as it is from now on.
        m_bFrozen = TRUE;
        return;
    }
    m_nCount = count;
    m_nAverage = average;
}

void CPlayRecord::AddSample(int ms) {
    if (m_bFrozen) return;
    // Widened so that a huge stored average cannot overflow the sum.
    m_nAverage = m_nCount == 0 ? ms : static_cast<int>((static_cast<long long>(ms) + 3LL * m_nAverage) / 4);
    if (m_nCount < 0x7FFFFFFF) ++m_nCount;
}

void CPlayRecord::Save() {
    if (m_bFrozen) return;
    BYTE bytes[9];
    Encode(m_nCount, m_nAverage, bytes);
    CRegistry registry(m_strKeyPath);
    registry.WriteBinary(CString(""), m_strValueName, bytes, 9);
}
