/*
 * Checks resource look-up, string loading and the global memory calls. The fixture registers small
 * tables before each of its tests and clears them afterwards, because the registry is shared by
 * the whole process. The GlobalMemory test needs no tables and runs without the fixture.
 */
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/resources/GlobalMemory.h"
#include "platform/text/CString.h"

namespace {

const unsigned char kBitmap7[] = {1, 2, 3};
const unsigned char kImg7[] = {4, 5};
const unsigned char kImg7Patched[] = {9};
// Id 7 appears under two types, so a look-up that ignored the type would return the wrong bytes.
const ResDataEntry kData[] = {
    {"BITMAP", 7, kBitmap7, sizeof kBitmap7},
    {"IMG", 7, kImg7, sizeof kImg7},
    {"ICON", 120, kImg7, sizeof kImg7},
};
// Same type and id as an entry in kData but different bytes, to show which table answered.
const ResDataEntry kPatch[] = {{"IMG", 7, kImg7Patched, sizeof kImg7Patched}};
const ResStringEntry kStrings[] = {
    {101, "霞野のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    {1000, "あいう"},
    {1001, ""},
};

class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        // Clears tables registered outside this fixture too, so that only the ones below can
        // answer.
        ResetResourceTablesForTest();
        RegisterResourceData(kData, 3);
        RegisterResourceStrings(kStrings, 3);
    }
    void TearDown() override { ResetResourceTablesForTest(); }
};

}  // namespace

TEST_F(ResourcesTest, FindByTypeAndId) {
    struct Case {
        LPCSTR name;
        LPCSTR type;
        const unsigned char* data;
    } cases[] = {
        {MAKEINTRESOURCE(7), RT_BITMAP, kBitmap7},
        {MAKEINTRESOURCE(7), "BITMAP", kBitmap7},
        {"#7", RT_BITMAP, kBitmap7},
        {MAKEINTRESOURCE(7), "IMG", kImg7},
        {MAKEINTRESOURCE(120), RT_ICON, kImg7},
        {MAKEINTRESOURCE(8), "IMG", nullptr},    // no such id
        {MAKEINTRESOURCE(7), "ICON", nullptr},   // types are separate name spaces
        {MAKEINTRESOURCE(7), "img", nullptr},    // type names keep their case
        {"CARDS", RT_BITMAP, nullptr},           // names other than ids
        {"#7x", RT_BITMAP, nullptr},
        {MAKEINTRESOURCE(7), RT_STRING, nullptr},
    };
    for (const Case& c : cases) {
        // A numeric id is not a readable pointer, so it must not be printed as text.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? "numeric" : c.name);
        HRSRC r = FindResource(nullptr, c.name, c.type);
        if (!c.data) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        // Compares addresses, not contents: the bytes must be the table's own and not a copy.
        EXPECT_EQ(LockResource(LoadResource(nullptr, r)), c.data);
        EXPECT_EQ(SizeofResource(nullptr, r), r->size);
    }
    EXPECT_NE(FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(7), "IMG"), nullptr);
    // A resource is no global block.
    EXPECT_EQ(GlobalSize(LoadResource(nullptr, FindResource(nullptr, MAKEINTRESOURCE(7), "IMG"))), 0u);
}

TEST_F(ResourcesTest, LaterTableWins) {
    RegisterResourceData(kPatch, 1);
    EXPECT_EQ(FindResourceEntry("IMG", 7)->data, kImg7Patched);
    // The patch table has no BITMAP entry, so the search must carry on into the earlier table.
    EXPECT_EQ(FindResourceEntry("BITMAP", 7)->data, kBitmap7);
}

TEST_F(ResourcesTest, LoadStringIntoBuffer) {
    char buf[16];
    // Filled with a non-zero byte so that a missing terminator would show up in the string
    // comparison.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(LoadString(nullptr, 1000, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "あいう");
    // Five bytes of room: two kana, never half of the third.
    EXPECT_EQ(LoadString(nullptr, 1000, buf, 6), 4);
    EXPECT_STREQ(buf, "あい");
    // A size of 1 has room for the NUL alone.
    EXPECT_EQ(LoadString(nullptr, 1000, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LoadString(nullptr, 999, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(ResourcesTest, CStringLoadString) {
    CString s("keep");
    EXPECT_TRUE(s.LoadString(101));
    EXPECT_EQ(s, "霞野のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    EXPECT_TRUE(s.LoadString(1001));
    EXPECT_EQ(s, "");
    // Set again so that the failed load has text it could wrongly wipe.
    s = "keep";
    EXPECT_FALSE(s.LoadString(2));
    EXPECT_EQ(s, "keep");
}

TEST(GlobalMemory, BlocksAreKnownByHandle) {
    HGLOBAL h = GlobalAlloc(GHND, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 10u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
    p[9] = 42;
    HGLOBAL g = GlobalReAlloc(h, 5000, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(GlobalSize(g), 5000u);
    // Growing the block must keep its old contents, and the bytes added must read as zero.
    EXPECT_EQ(static_cast<unsigned char*>(g)[9], 42);
    EXPECT_EQ(static_cast<unsigned char*>(g)[4999], 0);
    int other = 0;
    EXPECT_EQ(GlobalSize(&other), 0u);
    // GlobalFree hands the handle back on failure and returns null on success.
    EXPECT_EQ(GlobalFree(&other), &other);
    EXPECT_EQ(GlobalFree(g), nullptr);
    EXPECT_EQ(GlobalSize(g), 0u);
}
