#include "protocol/wire_writer.h"

#include <bit>

namespace TazmerinServer::Common {

void WireWriter::Float(float value)
{
    Little(std::bit_cast<std::uint32_t>(value), 4);
}

void WireWriter::String(std::string_view utf8)
{
    Int(static_cast<std::int32_t>(utf8.size()));
    _buffer.insert(_buffer.end(), utf8.begin(), utf8.end());
}

void WireWriter::Little(std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        _buffer.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace TazmerinServer::Common
