/*
 * Checks the name rules, the path splitting and the text form of the registry tree through its
 * public functions. Trees are built by hand, written with Serialize and read back, and
 * hand-written texts are fed to Parse and ParseIntact to pin down what is refused and what
 * survives damage. Many cases use code page 932 bytes, whose trail bytes can equal ASCII letters
 * or the backslash. The tests share no state and can run in any order.
 */
#include "platform/registry/RegFile.h"

#include <gtest/gtest.h>

namespace regstore {
namespace {

TEST(RegFileTest, NamesFoldSingleByteLettersOnly) {
    // The escape ends before X, which is no hex digit, so the name is Software_X.
    EXPECT_TRUE(SameName("Software\x5fX", "SOFTWARE_x"));
    // 0x83 0x61 and 0x83 0x41 are two different katakana; their trail bytes look
    // like 'a' and 'A' and must not be folded.
    EXPECT_FALSE(SameName("\x83\x61", "\x83\x41"));
    // The trail byte 0x61 stays as it is while the z after it folds, so folding picks up again
    // after a two-byte character.
    EXPECT_TRUE(SameName("\x83\x61z", "\x83\x61Z"));
    // A lead byte at the end stands alone; the byte before it still folds.
    EXPECT_TRUE(SameName("a\x83", "A\x83"));
}

TEST(RegFileTest, KeyPathsSplitOnBackslashCharactersOnly) {
    struct Case {
        const char* path;
        bool ok;
        std::vector<std::string> names;
    } cases[] = {
        {"", true, {}},
        {"Software", true, {"Software"}},
        {"Software\\NOVA-FERN\\Kasumino", true, {"Software", "NOVA-FERN", "Kasumino"}},
        {"Yomi\\", true, {"Yomi"}},
        // 表 is 0x95 0x5C: its trail byte is not a separator.
        {"\x95\x5C\x8E\xA6\\x", true, {"\x95\x5C\x8E\xA6", "x"}},
        {"\\Yomi", false, {}},
        {"a\\\\b", false, {}},
        {"\\", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(c.ok, SplitKeyPath(c.path, names)) << c.path;
        // The names are compared only for accepted paths, since a refused one may leave pieces
        // behind.
        if (c.ok) {
            EXPECT_EQ(c.names, names) << c.path;
        }
    }
    std::vector<std::string> names;
    EXPECT_TRUE(SplitKeyPath(nullptr, names));
    EXPECT_TRUE(names.empty());
    // The longest name allowed and one byte more, to hold the limit at exactly 255.
    EXPECT_TRUE(SplitKeyPath(std::string(255, 'k').c_str(), names));
    EXPECT_FALSE(SplitKeyPath(std::string(256, 'k').c_str(), names));
}

// Names and data are tested apart because their rules differ: data may hold all 256 byte values,
// but a NUL in a name would make Parse refuse the text.
TEST(RegFileTest, EveryByteOfNamesAndDataComesBack) {
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    // Covers the bytes AppendQuoted must escape: the quote, the percent sign, and those outside
    // printable ASCII. The 0x5C here is a trail byte, so it is allowed in a key name.
    std::string oddName = "a \"quoted\" 100% \x95\x5C\x8E\xA6 \x7F\xFF\x01";

    Key root;
    // The explicit length keeps the final NUL, which a plain literal would lose.
    root.SetValue("", 1, std::string("top\0", 4));
    Key& soft = root.AddChild("Software");
    soft.AddChild(oddName).SetValue(oddName, 3, allBytes);
    soft.AddChild("empty");
    Key& kasumino = soft.AddChild("NOVA-FERN").AddChild("Kasumino");
    kasumino.SetValue("bMusic", 4, std::string("\x01\0\0\0", 4));
    kasumino.SetValue("none", 3, "");
    // The largest type a DWORD holds, the last number LineReader accepts.
    kasumino.SetValue("odd type", 0xFFFFFFFFu, "x");

    std::string text = Serialize(root);
    Key back;
    ASSERT_TRUE(Parse(text, back)) << text;
    // Equal text shows that order, spelling, types and data all survived; the lookups below then
    // check the tree itself, some in another letter case.
    EXPECT_EQ(text, Serialize(back));

    const Key* s = back.FindChild("software");
    ASSERT_NE(nullptr, s);
    ASSERT_NE(nullptr, s->FindChild("EMPTY"));
    const Key* odd = s->FindChild(oddName);
    ASSERT_NE(nullptr, odd);
    EXPECT_EQ(oddName, odd->name);
    const Value* v = odd->FindValue(oddName);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(3u, v->type);
    EXPECT_EQ(allBytes, v->data);
    const Key* k = s->FindChild("NOVA-FERN")->FindChild("Kasumino");
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(std::string("\x01\0\0\0", 4), k->FindValue("BMUSIC")->data);
    EXPECT_EQ("", k->FindValue("none")->data);
    EXPECT_EQ(0xFFFFFFFFu, k->FindValue("odd type")->type);
    EXPECT_EQ(std::string("top\0", 4), back.FindValue("")->data);
}

// Each text is meant to break one rule, so a case that starts to pass points at the check that was
// lost.
TEST(RegFileTest, AnythingButAWholeWellFormedFileIsRefused) {
    const std::string head = "KASUMINO-REGISTRY 1\n";
    const char* bad[] = {
        "",
        "KASUMINO-REGISTRY 2\nkey\nend\n",
        "kasumino-registry 1\nkey\nend\n",
        "KASUMINO-REGISTRY 1\nkey\n",                      // no end: cut short
        "KASUMINO-REGISTRY 1\nkey\nend",                   // last line cut
        "KASUMINO-REGISTRY 1\nkey\nend\nkey\n",            // after the end
        "KASUMINO-REGISTRY 1\nval \"a\" 4 00\nend\n",      // value before any key
        "KASUMINO-REGISTRY 1\nkey \"A\"\nkey \"a\"\nend\n",  // the same key twice
        "KASUMINO-REGISTRY 1\nkey\nval \"v\" 4 00\nval \"V\" 4 00\nend\n",
        "KASUMINO-REGISTRY 1\nkey\nval \"v\" 4 0\nend\n",   // odd hex
        "KASUMINO-REGISTRY 1\nkey\nval \"v\" 4 zz\nend\n",
        "KASUMINO-REGISTRY 1\nkey\nval \"v\" 4 \nend\n",    // no data field
        "KASUMINO-REGISTRY 1\nkey\nval \"v\" 4294967296 00\nend\n",
        "KASUMINO-REGISTRY 1\nkey\nval \"v\" -1 00\nend\n",
        "KASUMINO-REGISTRY 1\nkey\nval \"v%0\" 4 00\nend\n",
        "KASUMINO-REGISTRY 1\nkey\nval \"v%00\" 4 00\nend\n",  // NUL in a name
        "KASUMINO-REGISTRY 1\nkey \"a%5Cb\"\nend\n",             // backslash in a key name
        "KASUMINO-REGISTRY 1\nkey \"\"\nend\n",                  // empty key name
        "KASUMINO-REGISTRY 1\nkey \"a\nend\n",
        "KASUMINO-REGISTRY 1\nkeys\nend\n",
        "KASUMINO-REGISTRY 1\nkey\nwhat\nend\n",
    };
    for (const char* text : bad) {
        Key root;
        EXPECT_FALSE(Parse(text, root)) << text;
    }
    Key root;
    EXPECT_TRUE(Parse(head + "key\nend\n", root));
    // The child's line comes before its parent's. The parent, already made on the way, must still
    // accept its own line and keep the child.
    EXPECT_TRUE(Parse(head + "key \"a\" \"b\"\nval \"\" 1 -\nkey \"a\"\nend\n", root));
    ASSERT_NE(nullptr, root.FindChild("a"));
    EXPECT_NE(nullptr, root.FindChild("a")->FindChild("B")->FindValue(""));
}

// A damaged file gives the records before the damage, each whole or not at all.
TEST(RegFileTest, TheIntactPartOfADamagedFile) {
    const std::string head = "KASUMINO-REGISTRY 1\n";
    Key root;
    // The record for y would read well by itself, but without its line ending it may be cut short,
    // so it is dropped.
    EXPECT_FALSE(ParseIntact(head + "key \"a\"\nval \"x\" 4 01000000\nval \"y\" 4 02", root));
    ASSERT_NE(nullptr, root.FindChild("a"));
    EXPECT_NE(nullptr, root.FindChild("a")->FindValue("x"));
    EXPECT_EQ(nullptr, root.FindChild("a")->FindValue("y"));
    // A key line damaged after its first name adds nothing.
    EXPECT_FALSE(ParseIntact(head + "key \"a\"\nkey \"b\" \"\"\nend\n", root));
    EXPECT_NE(nullptr, root.FindChild("a"));
    EXPECT_EQ(nullptr, root.FindChild("b"));
    // root still holds a from the call before, so the empty result also shows that ParseIntact
    // clears it first.
    EXPECT_FALSE(ParseIntact("KASUMINO-REGISTRY 2\nkey \"a\"\nend\n", root));
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(ParseIntact(head + "key \"a\"\nend\n", root));
}

TEST(RegFileTest, ChildrenStayInCaseFreeOrder) {
    Key root;
    // ALPHA finds the existing Alpha, so five calls give four children and the first spelling
    // stays. Plain byte order would put Zed before beta, since 'Z' is 0x5A and 'b' is 0x62.
    for (const char* n : {"yomi", "Alpha", "beta", "ALPHA", "Zed"}) root.AddChild(n);
    ASSERT_EQ(4u, root.children.size());
    EXPECT_EQ("Alpha", root.children[0].name);
    EXPECT_EQ("beta", root.children[1].name);
    EXPECT_EQ("yomi", root.children[2].name);
    EXPECT_EQ("Zed", root.children[3].name);
    EXPECT_TRUE(root.RemoveChild("BETA"));
    // The first call removed the only match, so the second must report that nothing was found.
    EXPECT_FALSE(root.RemoveChild("beta"));
}

}  // namespace
}  // namespace regstore
