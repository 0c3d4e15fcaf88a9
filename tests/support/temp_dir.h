// A fresh, private folder for one test (a database, its pepper, config files, stored settings),
// removed with everything in it when the test ends. A folder that cannot be made stops the test
// with the reason instead of leaving it to write somewhere else.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tazmerin::Testing {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "tazmerin-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern + ": " + std::strerror(errno));
        }
        _path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

    // The names of the entries directly in `directory`, sorted.
    static std::vector<std::string> Entries(const std::filesystem::path& directory)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes a whole file, making its folders first.
    static void Write(const std::filesystem::path& file, const std::string& contents)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream stream(file, std::ios::binary);
        stream << contents;
        if (!stream.flush()) {
            throw std::runtime_error("could not write " + file.string());
        }
    }

    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path _path;
};

} // namespace Tazmerin::Testing
