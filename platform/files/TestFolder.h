// For tests only: a fresh folder per test, known natively and in Windows form, and
// environment variables set for one test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/NativePath.h"
#include "platform/text/CString.h"

// Fixture that keeps one folder in two forms: native_ for direct checks and dir_ for the code
// under test. SetUp must succeed before the helpers are used.
class TestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, as mkdtemp puts the chosen name in place of the X characters.
        char pattern[] = "/tmp/kasumino-util-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        native_ = pattern;
        ASSERT_TRUE(files::FromNativePath(native_, dir_));
    }
    void TearDown() override { std::filesystem::remove_all(native_); }

    // name is CP932 text with backslashes, relative to the folder.
    CString Win(const char* name) const { return dir_ + "\\" + name; }
    std::string Native(const char* name) const {
        std::string n;
        files::ToNativePath(name, n);
        return native_ + "/" + n;
    }
    // The temporary stream closes at the end of the statement, so the bytes can be read back at
    // once. Missing parent folders are not created.
    void Put(const char* name, const std::string& bytes) const { std::ofstream(Native(name), std::ios::binary) << bytes; }
    std::string Get(const char* name) const {
        std::ifstream in(Native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void MakeFolder(const char* name) const { std::filesystem::create_directories(Native(name)); }
    size_t EntryCount() const {
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(native_); it != std::filesystem::directory_iterator(); ++it) ++n;
        return n;
    }

    std::string native_;
    CString dir_;
};

// Sets a variable, or removes it when value is null, and restores the earlier state on
// destruction. Nested objects for one name unwind in reverse order.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        // Copied, because setenv may invalidate the pointer from getenv.
        if (had_) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};
