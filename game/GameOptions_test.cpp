/*
 * Checks what Load makes of missing and stored values and what Toggle leaves in the registry,
 * which a separate CRegistry reads back. Each test sets up its TestConfigHome before it touches an
 * option or the key.
 */
#include "game/GameOptions.h"

#include <gtest/gtest.h>

#include "game/GameIds.h"
#include "platform/registry/TestConfigHome.h"
#include "util/Registry.h"

namespace {

TEST(GameOptionsTest, MissingValuesAreOnAndStoredOnesAreRead) {
    TestConfigHome home;
    ASSERT_TRUE(home.Ok());
    CGameOptions fresh;
    fresh.Load();
    for (int i = 0; i < kOptionCount; ++i) EXPECT_TRUE(fresh.Get(GameOption(i))) << i;
    CRegistry reg(kOptionsKey);
    ASSERT_TRUE(reg.WriteBool("", "bMusic", FALSE));
    ASSERT_TRUE(reg.WriteBool("", "bHarai", FALSE));
    // A second object loads after the writes; the two options left unwritten must stay on.
    CGameOptions stored;
    stored.Load();
    EXPECT_TRUE(stored.Get(OPTION_SPEEK));
    EXPECT_TRUE(stored.Get(OPTION_GRAPHIC));
    EXPECT_FALSE(stored.Get(OPTION_MUSIC));
    EXPECT_FALSE(stored.Get(OPTION_HARAI));
}

TEST(GameOptionsTest, ToggleWritesABoolUnderTheGameKey) {
    TestConfigHome home;
    ASSERT_TRUE(home.Ok());
    CGameOptions options;
    for (GameOption option : {OPTION_SPEEK, OPTION_GRAPHIC, OPTION_MUSIC, OPTION_HARAI}) {
        const char* name = CGameOptions::ValueName(option);
        // Options start on, so three toggles give off, on, off.
        for (BOOL expected : {FALSE, TRUE, FALSE}) {
            ASSERT_EQ(expected, options.Toggle(option)) << name;
            CRegistry registry(kOptionsKey);
            // 77 matches neither expected value, so a read that left it unchanged would fail the
            // comparison.
            DWORD stored = 77, type = 0;
            ASSERT_TRUE(registry.ReadDword("", name, &stored)) << name;
            EXPECT_EQ(stored, DWORD(expected)) << name;
            ASSERT_TRUE(registry.GetValueType("", name, &type));
            EXPECT_EQ(type, DWORD(REG_DWORD));
        }
    }
}

}  // namespace
