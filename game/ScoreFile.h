// The rankings file "Score.dat": four tables of 1000 results (源平合戦 20,
// ちらし取り 30, 競技かるた 40, 坊主めくり 50), 12 bytes each, little-endian,
// 48000 bytes with no header. Each table holds its used records first, best
// first; the first record with time 0 ends it.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

struct ScoreRecord {
    int nTime;      // seconds since 1970 (UTC); 0 = empty
    int nPlayer;    // the player's count
    int nOpponent;  // the opponent's count
};

class CScoreFile {
public:
    static constexpr int kTables = 4;
    static constexpr int kRecords = 1000;
    static constexpr int kRecordBytes = 12;
    static constexpr int kFileBytes = kTables * kRecords * kRecordBytes;

    CScoreFile();

    // "Score.dat" where the game writes it (util/ProgramFolders.h); empty when
    // that folder is unknown.
    static CString DefaultPath();
    // The copy to read: the written one, else one that came with the program.
    static CString DefaultReadPath();
    // Table 0..3 of a game id, -1 for an id without a table.
    static int TableIndex(int gameId);

    void Clear();
    // Reads from offset 0 as far as the file goes (at most 48000 bytes); what is
    // missing stays empty. Any content is accepted: it is data, never trusted as
    // sizes or indices.
    void Read(CString path);
    // The whole 48000 bytes, through a temporary file renamed into place.
    BOOL Write(CString path) const;
    void ToBytes(BYTE* out) const;
    void FromBytes(const BYTE* bytes, int length);

    // Index 0..999 at which a result (x, y), as the better side ranks it, would be
    // stored; -1 when the table is full of better results or the id has none.
    int FindInsertIndex(int gameId, int x, int y) const;
    // Inserts {time, player, opponent} for a game won or lost; records below move
    // down and the last one drops out. The index used, or -1 when nothing was stored.
    int Insert(int gameId, BOOL won, int player, int opponent, int time);

    const ScoreRecord* Table(int gameId) const;
    int UsedCount(int gameId) const;
    // The list's place of a record: equal pairs (in either order) share a place.
    int PlaceOf(int gameId, int index) const;
    static CString ResultWord(int gameId, int a, int b);
    // "%4d位 %s %4d枚 %4d枚   日付 %Y/%m/%d" for one record.
    CString FormatLine(int gameId, int index) const;

    // The board's view after a result was stored at index stored (-1: none): the
    // first of the up to ten listed records, and the headline text that stands
    // for places below the tenth record (empty otherwise).
    static int FirstListed(int stored);
    CString Headline(int gameId, int stored) const;

private:
    ScoreRecord m_records[kTables][kRecords];
};
