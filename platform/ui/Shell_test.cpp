/*
 * Tests which addresses are let through, with a recording opener in place of the desktop. The
 * opener is shared by the whole process, so each test installs its own and removes it at the end.
 */
#include "platform/ui/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WebAddressTest, TheSeamTakesTheWebAddressesInsteadOfTheDesktop) {
    std::vector<std::string> opened;
    // The lambda refers to the local vector, so it must not stay installed once the test returns.
    ui::SetWebAddressOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    EXPECT_TRUE(ui::OpenWebAddress("https://example.org/"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    // With no opener left, a FALSE below has to come from the address check or the desktop, not
    // from the seam.
    ui::SetWebAddressOpener(nullptr);
    // Refused before the desktop is asked: these would start a program or open a file.
    for (const char* address : {"file:///bin/sh", "/bin/sh", "javascript:alert(1)", "mailto:a@b.c", ""})
        EXPECT_FALSE(ui::OpenWebAddress(address)) << address;
}

TEST(WebAddressTest, OnlyAbsoluteWebAddressesReachTheOpenerAndTheShellOpensNothingElse) {
    std::vector<std::string> opened;
    ui::SetWebAddressOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.org/kasumino/", true},
        {"http://example.org/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/x;touch&y", true},  // one argument: the shell never sees it
        {"", false},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the size afterwards counts the calls of this case alone.
        opened.clear();
        EXPECT_EQ(ui::OpenWebAddress(c.address ? c.address : ""), c.opens) << (c.address ? c.address : "(null)");
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
    opened.clear();
    EXPECT_GT(reinterpret_cast<ULONG_PTR>(ShellExecute(nullptr, "open", "https://example.org/", nullptr, nullptr, 1 /* SW_SHOWNORMAL */)), 32u);
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(ShellExecute(nullptr, "open", "https://example.org/", "-x", nullptr, 1 /* SW_SHOWNORMAL */)), 32u);
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(ShellExecute(nullptr, "print", "https://example.org/", nullptr, nullptr, 1 /* SW_SHOWNORMAL */)), 32u);
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(ShellExecute(nullptr, "open", "/bin/sh", nullptr, nullptr, 1 /* SW_SHOWNORMAL */)), 32u);
    // Of the four ShellExecute calls the first alone passes the verb, parameter and file checks;
    // one entry shows that the refused ones stopped before the opener.
    EXPECT_EQ(opened.size(), 1u);
    ui::SetWebAddressOpener(nullptr);
}

}  // namespace
