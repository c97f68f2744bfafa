/*
 * Keeps the results of four games in fixed tables in memory and converts them to and from a byte
 * image of fixed size. Insert finds the rank of a new result, shifts the worse ones down and
 * leaves the file alone; a caller reads before it and writes after it. Records stay packed from
 * index 0, and a zero time ends a table, which the search and the count both rely on. Places and
 * result words are not stored but worked out from the counts when a line is formatted.
 */
#include "game/ScoreFile.h"

#include <cstring>
#include <ctime>
#include <vector>

#include "game/GameIds.h"
#include "util/FileUtil.h"
#include "util/ProgramFolders.h"

namespace {

bool FewerIsBetter(int gameId) { return gameId == GAME_GENPEI_GASSEN || gameId == GAME_KYOUGI_KARUTA; }

int GetInt32(const BYTE* p) {
    // The bytes are widened to DWORD before the shift, since a top byte of 0x80 or more would not
    // fit a signed int. 00 F1 53 65 gives 0x6553F100, which is 1700000000, whatever the machine's
    // byte order.
    return static_cast<int>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                            static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

void PutInt32(BYTE* p, int value) {
    DWORD v = static_cast<DWORD>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

CString FormatDate(int seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm local;
    if (!localtime_r(&t, &local)) return CString();
    char text[32];
    if (strftime(text, sizeof text, "%Y/%m/%d", &local) == 0) return CString();
    return CString(text);
}

}  // namespace

CScoreFile::CScoreFile() { Clear(); }

CString CScoreFile::DefaultPath() { return WritableFilePath("Score.dat"); }

CString CScoreFile::DefaultReadPath() { return FindWrittenFile("Score.dat"); }

// These numbers fix where each table lies in the file; changing them would give existing records
// to another game.
int CScoreFile::TableIndex(int gameId) {
    switch (gameId) {
    case GAME_GENPEI_GASSEN: return 0;
    case GAME_TIRASI_TORI: return 1;
    case GAME_KYOUGI_KARUTA: return 2;
    case GAME_BOUZU_MEKURI: return 3;
    default: return -1;
    }
}

void CScoreFile::Clear() { std::memset(m_records, 0, sizeof m_records); }

void CScoreFile::Read(CString path) {
    Clear();
    if (path.IsEmpty()) return;
    std::vector<BYTE> bytes(kFileBytes, 0);
    DWORD got = ReadFilePart(path, bytes.data(), 0, kFileBytes);
    FromBytes(bytes.data(), static_cast<int>(got));
}

BOOL CScoreFile::Write(CString path) const {
    if (path.IsEmpty()) return FALSE;
    std::vector<BYTE> bytes(kFileBytes, 0);
    ToBytes(bytes.data());
    return WriteWholeFile(path, bytes.data(), kFileBytes);
}

void CScoreFile::ToBytes(BYTE* out) const {
    for (int t = 0; t < kTables; ++t)
        for (int r = 0; r < kRecords; ++r) {
            // The buffer needs room for kFileBytes. Table 2, record 3 starts at (2 * 1000 + 3) *
            // 12 = 24036.
            BYTE* p = out + (t * kRecords + r) * kRecordBytes;
            PutInt32(p, m_records[t][r].nTime);
            PutInt32(p + 4, m_records[t][r].nPlayer);
            PutInt32(p + 8, m_records[t][r].nOpponent);
        }
}

void CScoreFile::FromBytes(const BYTE* bytes, int length) {
    // A short image leaves the rest zero, as a short file reads.
    std::vector<BYTE> image(kFileBytes, 0);
    // A null pointer or a length of 0 or less copies nothing, and all tables become empty.
    if (bytes && length > 0) std::memcpy(image.data(), bytes, length < kFileBytes ? length : kFileBytes);
    for (int t = 0; t < kTables; ++t)
        for (int r = 0; r < kRecords; ++r) {
            const BYTE* p = image.data() + (t * kRecords + r) * kRecordBytes;
            m_records[t][r] = {GetInt32(p), GetInt32(p + 4), GetInt32(p + 8)};
        }
}

int CScoreFile::FindInsertIndex(int gameId, int x, int y) const {
    int t = TableIndex(gameId);
    if (t < 0) return -1;
    bool fewer = FewerIsBetter(gameId);
    for (int i = 0; i < kRecords; ++i) {
        const ScoreRecord& r = m_records[t][i];
        if (r.nTime == 0) return i;
        int a = r.nPlayer, b = r.nOpponent;
        // True when the record must move below the new result. With fewer better, (x, y) = (3, 8)
        // passes (1, 9), as 1 is not above 3, but goes before (4, 6), where both counts are above
        // 3. At an equal better side the wider margin wins, and a full tie puts the newer first.
        // The third clause covers records whose opponent had the better side.
        bool before = fewer ? (a > x && b > x) || (a == x && b <= y) || (a != x && b == x && a <= y)
                            : (a < x && b < x) || (a == x && b >= y) || (a != x && b == x && a >= y);
        if (before) return i;
    }
    return -1;
}

int CScoreFile::Insert(int gameId, BOOL won, int player, int opponent, int time) {
    int x = won ? player : opponent;
    int y = won ? opponent : player;
    int w = FindInsertIndex(gameId, x, y);
    if (w < 0) return -1;
    ScoreRecord* table = m_records[TableIndex(gameId)];
    // The ranges overlap, hence memmove. At w = 999 the size is 0 and the last record is simply
    // overwritten.
    std::memmove(table + w + 1, table + w, sizeof(ScoreRecord) * (kRecords - 1 - w));
    table[w] = {time, player, opponent};
    return w;
}

const ScoreRecord* CScoreFile::Table(int gameId) const {
    int t = TableIndex(gameId);
    return t < 0 ? nullptr : m_records[t];
}

int CScoreFile::UsedCount(int gameId) const {
    const ScoreRecord* table = Table(gameId);
    if (!table) return 0;
    int n = 0;
    while (n < kRecords && table[n].nTime != 0) ++n;
    return n;
}

int CScoreFile::PlaceOf(int gameId, int index) const {
    const ScoreRecord* table = Table(gameId);
    if (!table || index < 0 || index >= kRecords) return 0;
    int place = 1;
    const ScoreRecord* first = &table[0];
    for (int i = 1; i <= index; ++i) {
        const ScoreRecord& r = table[i];
        bool playerMatches = r.nPlayer == first->nPlayer || r.nPlayer == first->nOpponent;
        bool opponentMatches = r.nOpponent == first->nPlayer || r.nOpponent == first->nOpponent;
        // Compared with the first record of the current place, not with the one just above. Each
        // count need only equal one of that record's two, so (3, 7) and (3, 3) both share the
        // place of (7, 3).
        if (!(playerMatches && opponentMatches)) {
            ++place;
            first = &r;
        }
    }
    return place;
}

CString CScoreFile::ResultWord(int gameId, int a, int b) {
    if (a == b) return CString("引分");
    bool won = FewerIsBetter(gameId) ? a < b : a > b;
    return CString(won ? "勝ち" : "負け");
}

CString CScoreFile::FormatLine(int gameId, int index) const {
    const ScoreRecord* table = Table(gameId);
    if (!table || index < 0 || index >= kRecords) return CString();
    const ScoreRecord& r = table[index];
    CString line;
    // The temporary strings live until the whole call is over, so the pointers from GetString stay
    // valid while Format reads them.
    line.Format("%4d位 %s %4d%s %4d%s   日付 %s", PlaceOf(gameId, index),
                ResultWord(gameId, r.nPlayer, r.nOpponent).GetString(), r.nPlayer, "枚", r.nOpponent, "枚",
                FormatDate(r.nTime).GetString());
    return line;
}

// Index 11 starts the list at 6, so five records stand above the new one and up to four below.
int CScoreFile::FirstListed(int stored) { return stored >= 10 ? stored - 5 : 0; }

CString CScoreFile::Headline(int gameId, int stored) const {
    if (stored < 10 || stored >= kRecords || !Table(gameId)) return CString();
    // The list's own place of the line, so that the headline and the list agree.
    CString text;
    text.Format("第 %d 位", PlaceOf(gameId, stored));
    return text;
}
