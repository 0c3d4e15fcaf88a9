// A fresh directory for one test, removed with everything in it when the test ends.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Tazmerin::Engine::Testing {

// Creates a uniquely named directory under the system's temporary path and deletes the whole tree
// in its destructor. The static helpers list, write and read at whatever path they are given,
// inside that directory or not.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tazmerin-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
        // null.
        name.push_back('\0');
        _path = ::mkdtemp(name.data());
    }
    ~TemporaryDirectory()
    {
        // With this argument a file system error is stored instead of thrown, which matters in a
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    // A copy would remove the same directory when it is destroyed, even while the other object
    // still uses it.
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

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

    static void Write(const std::filesystem::path& file, const std::string& contents)
    {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, so the contents can be read
        // straight after.
        std::ofstream(file, std::ios::binary) << contents;
    }

    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path _path;
};

} // namespace Tazmerin::Engine::Testing
