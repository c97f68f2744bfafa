/*
 * Exercises the byte buffer with small arrays whose values show where each byte ended up. Most
 * tests compare the whole visible content through Bytes, then check the length, lock state or
 * return value. Locked objects are set against free ones, and views against their owners, since
 * those states decide whether a call resizes, truncates or does nothing.
 */
#include "util/Binary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns the null pointer of an object with nothing visible into an empty vector, so such objects
// compare equal to {}.
std::vector<BYTE> Bytes(const CBinary& b) {
    const BYTE* p = b.GetData();
    return p ? std::vector<BYTE>(p, p + b.GetLength()) : std::vector<BYTE>();
}

const BYTE k12345[] = {1, 2, 3, 4, 5};

TEST(BinaryTest, ConstructorsGiveTheirStates) {
    CBinary empty;
    EXPECT_EQ(0, empty.GetLength());
    EXPECT_EQ(nullptr, empty.GetData());
    EXPECT_FALSE(empty.IsLocked());
    EXPECT_FALSE(empty.IsVirtual());

    CBinary filled(static_cast<BYTE>(7), 3);
    EXPECT_EQ((std::vector<BYTE>{7, 7, 7}), Bytes(filled));
    EXPECT_TRUE(filled.IsLocked());

    const BYTE nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    CBinary locked(nine, 9);
    EXPECT_TRUE(locked.IsLocked());
    // A locked object refuses to grow and, on the next line, to be emptied.
    EXPECT_FALSE(locked.SetLength(12));
    EXPECT_FALSE(locked.RemoveAll());
    EXPECT_EQ(9, locked.GetLength());
    // Copying drops the lock, so the copy can grow from 9 to 12: index 8 keeps its 9 and the new
    // tail reads 0.
    CBinary copy(locked);
    EXPECT_FALSE(copy.IsLocked());
    EXPECT_NE(locked.GetData(), copy.GetData());
    EXPECT_TRUE(copy.SetLength(12));
    EXPECT_EQ(12, copy.GetLength());
    EXPECT_EQ(9, copy.GetAt(8));
    EXPECT_EQ(0, copy.GetAt(11));

    CBinary zeros(static_cast<const void*>(nullptr), 2);
    EXPECT_EQ((std::vector<BYTE>{0, 0}), Bytes(zeros));
}

TEST(BinaryTest, ReallocKeepsTheOldBytesAndClearsTheNewOnes) {
    CBinary b;
    ASSERT_TRUE(b.SetData(k12345, 4));
    ASSERT_TRUE(b.Realloc(8));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 0, 0, 0, 0}), Bytes(b));
    ASSERT_TRUE(b.Realloc(2));
    EXPECT_EQ((std::vector<BYTE>{1, 2}), Bytes(b));
    ASSERT_TRUE(b.RemoveAll());
    EXPECT_EQ(nullptr, b.GetData());
    EXPECT_TRUE(b.IsEmpty());
    // A negative size is refused before the block is touched.
    EXPECT_FALSE(b.Realloc(-1));
}

TEST(BinaryTest, CopyIntoALockedObjectTakesWhatFits) {
    const BYTE ten[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The cast matters, as a bare 0 would fit both the BYTE and the pointer constructor.
    CBinary four(static_cast<BYTE>(0), 4);
    // The 10 is the value of the first byte, not the number copied, which is 4.
    EXPECT_EQ(10, four.Copy(ten, 10));
    EXPECT_EQ((std::vector<BYTE>{10, 11, 12, 13}), Bytes(four));
    // A shorter copy into a locked object leaves the bytes behind it alone.
    EXPECT_EQ(1, four.Copy(k12345, 2));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 12, 13}), Bytes(four));

    CBinary freeBuf;
    EXPECT_EQ(10, freeBuf.Copy(ten, 10));
    EXPECT_EQ(10, freeBuf.GetLength());
    // A source of no bytes empties a free object, and the first byte of nothing reads as 0.
    EXPECT_EQ(0, freeBuf.Copy(ten, 0));
    EXPECT_EQ(0, freeBuf.GetLength());

    // A locked empty object takes nothing.
    CBinary lockedEmpty;
    lockedEmpty.Lock();
    EXPECT_EQ(0, lockedEmpty.Copy(ten, 10));
    EXPECT_EQ(0, lockedEmpty.GetLength());

    // Copying from an object with a block but nothing visible changes nothing.
    CBinary owner(k12345, 5);
    // Offset 9 in a block of 5: the length is 0 but IsEmpty is false, the combination Copy turns
    // away.
    CBinary pastEnd(&owner, 9, -1);
    freeBuf.Copy(ten, 3);
    EXPECT_EQ(0, freeBuf.Copy(pastEnd));
    EXPECT_EQ(3, freeBuf.GetLength());

    // Into itself and from its own view.
    freeBuf.SetData(k12345, 5);
    freeBuf = freeBuf;
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 5}), Bytes(freeBuf));
    // tail took its block pointer before the copy below replaces the block, so it isn't read
    // afterwards.
    CBinary tail(&freeBuf, 2, -1);
    freeBuf.Copy(tail);
    EXPECT_EQ((std::vector<BYTE>{3, 4, 5}), Bytes(freeBuf));
}

TEST(BinaryTest, AppendGrowsFreeObjectsOnly) {
    CBinary b;
    b.Append(k12345, 2);
    b += 300;  // the low byte
    b.Append(static_cast<BYTE>(9));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 44, 9}), Bytes(b));
    // Source and target are the same object, so the four old bytes must be saved before the block
    // grows to eight.
    b.Append(b);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 44, 9, 1, 2, 44, 9}), Bytes(b));

    CBinary locked(k12345, 2);
    // The refused append still returns the first byte, 1.
    EXPECT_EQ(1, locked.Append(k12345, 5));
    EXPECT_EQ(2, locked.GetLength());
}

TEST(BinaryTest, IntegerAssignmentsKeepTheLowByte) {
    CBinary b;
    b = 300;
    EXPECT_EQ((std::vector<BYTE>{44}), Bytes(b));
    b = static_cast<short>(-1);
    EXPECT_EQ((std::vector<BYTE>{0xFF}), Bytes(b));
    b = 0x1234567890ABCDEFul;
    EXPECT_EQ((std::vector<BYTE>{0xEF}), Bytes(b));
    b = 'A';
    EXPECT_EQ((std::vector<BYTE>{'A'}), Bytes(b));
    CBinary source(k12345, 3);
    b = source;
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), Bytes(b));
    // source is locked, but assignment takes over only its bytes.
    EXPECT_FALSE(b.IsLocked());
}

TEST(BinaryTest, CompareBytesGivesTheDifferenceOfTheFirstUnequalPair) {
    const BYTE a[] = {1, 2};
    const BYTE b[] = {1, 2, 3};
    const BYTE c[] = {1, 9};
    // Gives 0xF0 - 1 = 0xEF; read as signed chars, the difference would be negative.
    const BYTE hi[] = {0xF0};
    struct Case {
        const BYTE* x;
        int xLength;
        const BYTE* y;
        int yLength;
        int limit;
        int result;
    } cases[] = {
        {a, 2, b, 3, 0, -3},  // a prefix compares as less
        {b, 3, a, 2, 0, 3},
        {a, 2, a, 2, 0, 0},
        {a, 2, c, 2, 0, -7},
        {a, 2, b, 3, 2, 0},   // the limit stops before the difference
        {hi, 1, a, 1, 0, 0xEF},  // unsigned bytes
        {nullptr, 0, a, 2, 0, -1},
        {nullptr, 0, nullptr, 0, 0, 0},
    };
    // CompareBytes works on its arguments alone, so an empty object will do. Null against {1, 2}
    // compares Min(0, 2) + 1 = 1 place and gives 0 - 1 = -1.
    CBinary any;
    for (const Case& t : cases)
        EXPECT_EQ(t.result, any.CompareBytes(t.x, t.xLength, t.y, t.yLength, t.limit))
            << t.xLength << " " << t.yLength << " " << t.limit;

    CBinary x(a, 2), y(b, 3);
    EXPECT_LT(x.Compare(y), 0);
    // A length of 0 returns 0 before any byte is looked at, although x holds two.
    EXPECT_EQ(0, x.Compare(b, 0));
    EXPECT_EQ(0, x.Compare(a, 2));
}

TEST(BinaryTest, SearchesFindAndCountOverlappingMatches) {
    // The pair {1, 1} starts at 0, 1 and 5, which gives the first match, the last match and the
    // count of 3 below.
    const BYTE data[] = {1, 1, 1, 0, 2, 1, 1};
    CBinary b(data, sizeof data);
    const BYTE oneOne[] = {1, 1};
    const BYTE zeroTwo[] = {0, 2};
    // The first byte matches at index 4 but the next one is 1, so this needs the check of the
    // remaining bytes.
    const BYTE missing[] = {2, 2};
    EXPECT_EQ(0, b.Find(oneOne, 2));
    EXPECT_EQ(5, b.ReverseFind(oneOne, 2));
    EXPECT_EQ(3, b.Count(oneOne, 2));
    EXPECT_EQ(3, b.Find(zeroTwo, 2));
    EXPECT_EQ(-1, b.Find(missing, 2));
    EXPECT_EQ(0, b.Count(missing, 2));
    EXPECT_EQ(4, b.Find(static_cast<BYTE>(2)));
    EXPECT_EQ(6, b.ReverseFind(static_cast<BYTE>(1)));
    EXPECT_EQ(-1, b.Find(oneOne, 0));
    EXPECT_EQ(0, b.Count(oneOne, 0));
    EXPECT_EQ(-1, b.Find(data, 8));  // longer than the data

    // Zero is an ordinary value in a search, not an end mark.
    const BYTE zeros[] = {0, 0};
    CBinary z(zeros, 2);
    EXPECT_EQ(2, z.Count(static_cast<BYTE>(0)));
    const BYTE ones[] = {1, 1, 1};
    EXPECT_EQ(2, CBinary(ones, 3).Count(CBinary(oneOne, 2)));
}

TEST(BinaryTest, PiecesAndDeletions) {
    CBinary b(k12345, 5);
    // Counts beyond the end are cut: Mid(2, 10) has only three bytes left to give, and Left(9) and
    // Right(9) return everything. Mid(5) starts at the end and is empty.
    struct Case {
        CBinary piece;
        std::vector<BYTE> bytes;
    } cases[] = {
        {b.Mid(2, 10), {3, 4, 5}},
        {b.Mid(1, 2), {2, 3}},
        {b.Mid(5), {}},
        {b.Mid(3), {4, 5}},
        {b.Left(0), {}},
        {b.Left(2), {1, 2}},
        {b.Left(9), {1, 2, 3, 4, 5}},
        {b.Right(2), {4, 5}},
        {b.Right(9), {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, Bytes(c.piece));
        // b is locked, yet its pieces are free substances.
        EXPECT_FALSE(c.piece.IsLocked());
        EXPECT_FALSE(c.piece.IsVirtual());
    }

    // The copy is unlocked, which the deletions need; b itself stays locked for the last check.
    CBinary freeBuf(b);
    freeBuf.DeleteLeft(2);
    EXPECT_EQ((std::vector<BYTE>{3, 4, 5}), Bytes(freeBuf));
    freeBuf.DeleteRight(1);
    EXPECT_EQ((std::vector<BYTE>{3, 4}), Bytes(freeBuf));
    freeBuf.DeleteRight(5);
    EXPECT_TRUE(freeBuf.IsEmpty());
    b.DeleteLeft(2);  // locked: nothing
    EXPECT_EQ(5, b.GetLength());
}

TEST(BinaryTest, ViewsShowAStretchOfTheirOwnersBlock) {
    CBinary owner;
    // Filled by SetData instead of the constructor to keep owner unlocked. Views inherit the lock,
    // and the resize through tail would otherwise fail.
    owner.SetData(k12345, 5);
    {
        CBinary tail = owner.Focus(2);
        EXPECT_TRUE(tail.IsVirtual());
        EXPECT_FALSE(tail.HasFocusLength());
        EXPECT_EQ(2, tail.GetFocusOffset());
        EXPECT_EQ((std::vector<BYTE>{3, 4, 5}), Bytes(tail));
        EXPECT_EQ(owner.GetData() + 2, tail.GetData());

        // Focus on an unbounded view takes a length, so this shows two bytes from the same offset.
        CBinary middle = tail.Focus(2);
        EXPECT_TRUE(middle.IsLocked());
        EXPECT_EQ((std::vector<BYTE>{3, 4}), Bytes(middle));
        // Unlock returns the resulting lock state, so TRUE means still locked.
        EXPECT_TRUE(middle.Unlock());  // a bounded view stays locked
        EXPECT_FALSE(middle.SetLength(1));

        // Focus on a bounded view shifts the offset, here 2 + 1 = 3, and drops the bound.
        CBinary beyond = middle.Focus(1);
        EXPECT_EQ(3, beyond.GetFocusOffset());
        EXPECT_EQ((std::vector<BYTE>{4, 5}), Bytes(beyond));

        // Min(50, 3) bounds the new view to the three bytes left.
        CBinary clamped = tail.Focus(50);
        EXPECT_EQ(3, clamped.GetLength());
        CBinary past(&owner, 5, -1);
        EXPECT_EQ(nullptr, past.GetData());
        EXPECT_EQ(0, past.GetLength());
        EXPECT_EQ(0, past.GetAt(0));
        // A bounded view never reaches past the block.
        CBinary tooLong(&owner, 3, 10);
        EXPECT_EQ(2, tooLong.GetLength());

        // Resizing a view resizes its owner's block.
        ASSERT_TRUE(tail.SetLength(5));
        // The two bytes before the view stay: 2 + 5 = 7.
        EXPECT_EQ(7, owner.GetLength());
        EXPECT_EQ(owner.GetData() + 2, tail.GetData());
        // Index 4 of the view is index 2 + 4 = 6 of the owner.
        tail.SetAt(4, 9);
        EXPECT_EQ(9, owner.GetAt(6));
        // The block has 7 bytes, so index 7 is just past its end and reads as 0.
        EXPECT_EQ(0, owner.GetAt(7));
        owner.SetAt(7, 1);  // outside: not stored
        EXPECT_EQ(7, owner.GetLength());
    }
    // The views are gone and the owner still holds its block.
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4, 5, 0, 9}), Bytes(owner));
}

TEST(BinaryTest, WritesIntoALockedObjectNeverPassItsEnd) {
    CBinary locked(static_cast<BYTE>(0), 2);
    EXPECT_EQ(nullptr, locked.SetData(k12345, 5));
    EXPECT_EQ(nullptr, locked.GetBuffer(5));
    EXPECT_EQ(nullptr, locked.GetBufferSetLength(5));
    EXPECT_EQ((std::vector<BYTE>{0, 0}), Bytes(locked));
    // A request that already fits needs no resize, so the lock doesn't matter.
    EXPECT_EQ(locked.GetData(), locked.GetBuffer(2));

    CBinary freeBuf;
    BYTE* p = freeBuf.GetBuffer(4);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(4, freeBuf.GetLength());
    // Asking for 0 returns the current pointer and keeps the length.
    EXPECT_EQ(p, freeBuf.GetBuffer(0));
    EXPECT_EQ(p, freeBuf.LockData());
    EXPECT_FALSE(freeBuf.SetLength(1));
    // FALSE is the lock state after unlocking, not a failure; the resize below then succeeds.
    EXPECT_FALSE(freeBuf.UnlockData());
    EXPECT_TRUE(freeBuf.SetLength(1));
}

TEST(BinaryTest, TextReadsUpToTheFirstNul) {
    CBinary freeBuf;
    EXPECT_TRUE(freeBuf.SetString("abc"));
    EXPECT_EQ(3, freeBuf.GetLength());  // no NUL kept by a free object
    EXPECT_EQ(CString("abc"), freeBuf.GetString());

    // Six bytes leave room for the text and its NUL, and the bytes after that keep their old
    // value.
    CBinary locked(static_cast<BYTE>('x'), 6);
    locked.SetString("ab");
    EXPECT_EQ((std::vector<BYTE>{'a', 'b', 0, 'x', 'x', 'x'}), Bytes(locked));
    CString text;
    EXPECT_TRUE(locked.GetString(text));
    EXPECT_EQ(CString("ab"), text);

    freeBuf.SetString("");
    EXPECT_TRUE(freeBuf.IsEmpty());
    EXPECT_EQ(CString(""), freeBuf.GetString());
}

TEST(BinaryTest, DumpShowsTheFieldsAndPaddedRows) {
    // Mixes printable bytes with values just outside the printable range, 0x01 and 0x80, and ends
    // in 0x7F, which is kept. The length of 18 forces a second, short row.
    const BYTE bytes[18] = {'A', 0x01, 0x80, 'z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0x7F};
    CBinary b(bytes, 18);
    char line[17];
    b.MakePrintable(line, bytes);
    EXPECT_EQ(std::string("A\xA5\xA5z") + std::string(12, '\xA5'), std::string(line));

    std::string text = b.DumpText("title").str();
    // Built at run time because the block's address differs between runs.
    char head[128];
    std::snprintf(head, sizeof head, "title\n\nbuff = %p, length = 18, Locked, focus[-1][-1], substance\n\n",
                  static_cast<void*>(b.GetData()));
    EXPECT_EQ(0u, text.find(head)) << text;
    // The last short row is padded with zeros, in hex and in text.
    std::string lastRow = "00000010  41 7F 00 00 00 00 00 00  00 00 00 00 00 00 00 00  A\x7F" + std::string(14, '\xA5') + "\n";
    // The row is searched for without its leading address column, which also varies.
    EXPECT_NE(std::string::npos, text.find(lastRow)) << text;
    EXPECT_EQ('\n', text.back());
    // The 18 bytes make two rows, at offsets 0 and 16, so 4 + 2 = 6.
    EXPECT_EQ(6, std::count(text.begin(), text.end(), '\n'));  // four in the head, one a row
}

}  // namespace
