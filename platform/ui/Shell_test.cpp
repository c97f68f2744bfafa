#include "platform/ui/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WebAddressTest, TheSeamTakesEveryAddressAndTheDesktopOnlyWebPages) {
    std::vector<std::string> opened;
    ui::SetWebAddressOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    EXPECT_TRUE(ui::OpenWebAddress("https://example.org/"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
    ui::SetWebAddressOpener(nullptr);
    // Refused before the desktop is asked: these would start a program or open a file.
    for (const char* address : {"file:///bin/sh", "/bin/sh", "javascript:alert(1)", "mailto:a@b.c", ""})
        EXPECT_FALSE(ui::OpenWebAddress(address)) << address;
}

}  // namespace
