// Appends wire values (little-endian integers and floats, length-prefixed UTF-8 strings,
// counted arrays) to a byte buffer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace TazmerinServer::Common {

class WireWriter {
public:
    explicit WireWriter(std::vector<std::uint8_t>& buffer) : _buffer(buffer) {}

    void Bool(bool value) { _buffer.push_back(value ? 1 : 0); }
    void Byte(std::uint8_t value) { _buffer.push_back(value); }
    void Short(std::int16_t value) { Little(static_cast<std::uint16_t>(value), 2); }
    void Int(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void Float(float value);
    void TypeId(std::uint64_t value) { Little(value, 8); }
    void Count(std::size_t count) { Little(static_cast<std::uint16_t>(count), 2); }
    // Writes the byte count and the bytes; callers cut packet properties to the string limit.
    void String(std::string_view utf8);

private:
    void Little(std::uint64_t value, int width);

    std::vector<std::uint8_t>& _buffer;
};

} // namespace TazmerinServer::Common
