/*
 * Checks the byte limits of list entries and the layout of a poem's detail, whose expected text is
 * put together here from PoemTable and the registered strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/PoemTable.h"
#include "learning/LearningTexts.h"
#include "res/PoemStrings.h"

namespace {

TEST(ListEntryText, LongTextsKeepTwentySixBytesAndDots) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {std::string(30, 'a'), std::string(30, 'a')},
        {std::string(31, 'a'), std::string(26, 'a') + "..."},
        {"あいうえおかきくけこさしすせそ", "あいうえおかきくけこさしすせそ"},
        // Sixteen kana: thirteen fit in 26 bytes.
        {"あいうえおかきくけこさしすせそた", "あいうえおかきくけこさしす..."},
        // A kana across the 26th byte is left out whole.
        {"aあいうえおかきくけこさしすせそ", "aあいうえおかきくけこさし..."},
    };
    // The limits count bytes: fifteen two-byte kana make exactly 30 and stay whole, a sixteenth
    // makes 32 and forces the cut.
    for (const Case& c : cases) EXPECT_EQ(c.out, std::string(ListEntryText(CString(c.in.c_str())))) << c.in;
    // The first poem's upper verse as the list shows it.
    CString first = ListEntryText(CString(PoemTable[1].upperVerse));
    EXPECT_LE(first.GetLength(), 29);
}

TEST(PoemDetailText, HoldsTheTableEntryAndItsThreeStrings) {
    // The strings must be registered before the first LoadString, here as well as inside
    // PoemDetailText.
    RegisterPoemStrings();
    CString poet, source, translation;
    // Index 16 is poem 17, hence the identifiers 2064, 2065 and 2067 beside PoemTable[17].
    ASSERT_TRUE(poet.LoadString(2000 + 4 * 16));
    ASSERT_TRUE(source.LoadString(2001 + 4 * 16));
    ASSERT_TRUE(translation.LoadString(2003 + 4 * 16));
    const PoemRecord& r = PoemTable[17];
    std::string expected = std::string("第 17 歌   出典   ") + (const char*)source + "\n\n作者    " + (const char*)poet +
                           "\n決り字  " + r.kimariji[0] + "\n\n上の句  " + r.upperVerse + "\n　　　　　(" +
                           r.upperKana + ")\n下の句  " + r.lowerVerse + "\n　　　　　(" + r.lowerKana + ")\n\n" +
                           (const char*)translation;
    EXPECT_EQ(expected, std::string(PoemDetailText(16)));
    // The indexes just outside the range give an empty text, while 99 still reaches poem 100.
    EXPECT_TRUE(PoemDetailText(-1).IsEmpty());
    EXPECT_TRUE(PoemDetailText(100).IsEmpty());
    EXPECT_FALSE(PoemDetailText(99).IsEmpty());
}

TEST(PoemDetailText, MissingStringsLeaveTheirPlacesEmpty) {
    // The translation ends the format, so without it the last character is the newline before it.
    std::string text(FormatPoemDetail(1, CString(), CString(), CString()));
    EXPECT_EQ(0u, text.find("第 1 歌   出典   \n\n作者    \n決り字  "));
    EXPECT_EQ('\n', text.back());
}

}  // namespace
