// A fresh directory of real files for one test, removed after it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvane::test_support {

// Gives each test its own directory under the system's temporary path: SetUp creates it and stores
// its path in dir, the helpers resolve names against dir, and TearDown deletes the whole tree. A
// derived fixture that overrides SetUp or TearDown must call these too.
class ScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock ticks keep apart same-named tests of different suites, and repeated runs of
        // one test.
        dir = std::filesystem::temp_directory_path() /
              ("korvane-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void put(const std::string& name, const std::vector<std::byte>& bytes) {
        // The unnamed stream closes at the end of this statement, so the bytes are flushed before
        // put returns; an existing file is replaced.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<char> get(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        // A missing file yields an empty vector, just as an empty file does.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // Directory iteration has no specified order; sorting lets tests compare against a literal
        // list.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::filesystem::path dir;
};

}  // namespace korvane::test_support
