// A file mapped read-only into memory for as long as the object lives: the word data is read by
// the pages it touches instead of being copied and parsed at start-up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tazmerin::Words {

class MappedFile {
public:
    // Throws std::runtime_error naming the file when it cannot be opened or mapped.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Bytes() const { return {static_cast<const char*>(_address), _size}; }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
    void* _address = nullptr;
    std::size_t _size = 0;
};

} // namespace Tazmerin::Words
