#include "platform/text/CString.h"

#include <gtest/gtest.h>

#include "platform/text/Cp932.h"

// "表" is 0x95 0x5C and "ソ" is 0x83 0x5C: their trail byte is a backslash.
static const char kHyou[] = "\x95\x5C";

TEST(CString, ScannersNeverMatchATrailByte) {
    CString s = CString(kHyou) + "\\a";
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.ReverseFind('\\'), 2);
    EXPECT_EQ(s.Find("\\"), 2);
    EXPECT_EQ(s.FindOneOf("\\"), 2);
    CString r = s;
    EXPECT_EQ(r.Replace('\\', '/'), 1);
    EXPECT_EQ(r, CString(kHyou) + "/a");
    CString m = s;
    EXPECT_EQ(m.Remove('\\'), 1);
    EXPECT_EQ(m, CString(kHyou) + "a");
    CString t = CString(kHyou) + "\\" + kHyou;
    EXPECT_EQ(t.Replace("\\", "/"), 1);
    EXPECT_EQ(t, CString(kHyou) + "/" + kHyou);
}

TEST(CString, TrimAndCaseStepOverTwoByteCharacters) {
    // "\x82\x61" is full-width 'Ａ'; its trail byte 0x61 is 'a' and must stay.
    CString s = " \t\x82\x61x \r\n";
    s.Trim();
    EXPECT_EQ(s, "\x82\x61x");
    s.MakeUpper();
    EXPECT_EQ(s, "\x82\x61X");
    s.MakeLower();
    EXPECT_EQ(s, "\x82\x61x");
    CString q = "\"a\"";
    q.Trim('"');
    EXPECT_EQ(q, "a");
    // A trail byte equal to the trimmed byte at the end is not trimmed.
    CString ends = kHyou;
    ends.TrimRight('\\');
    EXPECT_EQ(ends, kHyou);
}

TEST(CString, SubstringsClampToTheText) {
    CString s = "abcdef";
    struct Case {
        CString got;
        const char* want;
    } cases[] = {
        {s.Left(2), "ab"},   {s.Left(99), "abcdef"}, {s.Left(-1), ""},      {s.Mid(2), "cdef"},
        {s.Mid(2, 2), "cd"}, {s.Mid(9), ""},         {s.Mid(4, 9), "ef"},   {s.Right(2), "ef"},
        {s.Right(99), "abcdef"}, {s.SpanIncluding("abc"), "abc"}, {s.SpanExcluding("d"), "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(s.Find('c', 3), -1);
    EXPECT_EQ(s.Find("cd", 1), 2);
    EXPECT_EQ(s.Find("", 0), 0);
    EXPECT_EQ(s.Find('a', 99), -1);
}

TEST(CString, FormatBufferAndCompare) {
    CString s;
    s.Format("%s\\%08X.dat", "C:\\Game", 0x12abu);
    EXPECT_EQ(s, "C:\\Game\\000012AB.dat");
    CString big;
    big.Format("%0300d", 7);
    EXPECT_EQ(big.GetLength(), 300);
    s.AppendFormat("%d", 5);
    EXPECT_EQ(s.Right(1), "5");

    CString b;
    char* p = b.GetBuffer(10);
    std::snprintf(p, 11, "abc");
    b.ReleaseBuffer();
    EXPECT_EQ(b.GetLength(), 3);
    b.GetBuffer(5);
    b.ReleaseBuffer(2);
    EXPECT_EQ(b, "ab");

    EXPECT_LT(CString("a").Compare("b"), 0);
    EXPECT_GT(CString("\x82\xA0").Compare("z"), 0);  // unsigned byte order
    EXPECT_EQ(CString("AbC").CompareNoCase("aBc"), 0);
    EXPECT_NE(CString("\x82\x41").CompareNoCase("\x82\x61"), 0);  // trail bytes keep their case
    EXPECT_TRUE(CString("x") < CString("y"));
}

TEST(CString, TokenizeInsertDelete) {
    CString s = "a,,b,c";
    int pos = 0;
    EXPECT_EQ(s.Tokenize(",", pos), "a");
    EXPECT_EQ(s.Tokenize(",", pos), "b");
    EXPECT_EQ(s.Tokenize(",", pos), "c");
    EXPECT_EQ(s.Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
    CString t = "ace";
    t.Insert(1, 'b');
    t.Insert(99, "f");
    t.Delete(3, 1);
    EXPECT_EQ(t, "abcf");
    t.Delete(2, 99);
    EXPECT_EQ(t, "ab");
}

TEST(Cp932, RoundTripsAndFailsCleanly) {
    // "霞野" in code page 932 (this file's literals are compiled to it).
    CString name = "霞野";
    ASSERT_EQ(name.GetLength(), 4);
    std::string utf8;
    ASSERT_TRUE(CStringToUtf8(name, utf8));
    EXPECT_EQ(utf8, "\xE9\x9C\x9E\xE9\x87\x8E");
    CString back;
    ASSERT_TRUE(CStringFromUtf8(utf8, back));
    EXPECT_EQ(back, name);
    // The backslash stays a backslash, never a yen sign.
    ASSERT_TRUE(CStringToUtf8(CString("a\\b~"), utf8));
    EXPECT_EQ(utf8, "a\\b~");
    // An emoji has no code page 932 form; it fails, it never turns into '?'.
    CString none = "keep";
    EXPECT_FALSE(CStringFromUtf8("\xF0\x9F\x98\x80", none));
    EXPECT_EQ(none, "keep");
    // A lone lead byte is not text.
    EXPECT_FALSE(CStringToUtf8(CString("\x82"), utf8));
    std::u16string w;
    ASSERT_TRUE(cp932::ToUtf16("霞", 2, w));
    EXPECT_EQ(w, u"霞");
    std::string n;
    ASSERT_TRUE(cp932::FromUtf16(w.data(), w.size(), n));
    EXPECT_EQ(n, "霞");
}

TEST(Cp932, LeadByteRule) {
    struct Case {
        unsigned char b;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xDF, false},
                 {0xE0, true},  {0xFC, true}, {0xFD, false}, {0x5C, false}};
    for (const Case& c : cases) EXPECT_EQ(cp932::IsLeadByte(c.b), c.lead) << int(c.b);
    const char tail[] = "a\x82";
    EXPECT_EQ(cp932::CharLen(tail + 1, tail + 2), 1u);  // a lead byte at the end stands alone
}
