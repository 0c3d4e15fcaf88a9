#include "protocol/wire_reader.h"

#include <bit>

#include "protocol/utf8.h"

namespace TazmerinServer::Common {

bool WireReader::Take(std::size_t width, const std::uint8_t*& bytes)
{
    if (_failed || width > Remaining()) {
        _failed = true;
        return false;
    }
    bytes = _message.data() + _position;
    _position += width;
    return true;
}

std::uint64_t WireReader::Little(const std::uint8_t* bytes, int width) const
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

bool WireReader::Bool(bool& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(1, bytes)) {
        return false;
    }
    value = bytes[0] != 0;
    return true;
}

bool WireReader::Byte(std::uint8_t& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(1, bytes)) {
        return false;
    }
    value = bytes[0];
    return true;
}

bool WireReader::Short(std::int16_t& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(2, bytes)) {
        return false;
    }
    value = static_cast<std::int16_t>(Little(bytes, 2));
    return true;
}

bool WireReader::Int(std::int32_t& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(4, bytes)) {
        return false;
    }
    value = static_cast<std::int32_t>(Little(bytes, 4));
    return true;
}

bool WireReader::Float(float& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(4, bytes)) {
        return false;
    }
    value = std::bit_cast<float>(static_cast<std::uint32_t>(Little(bytes, 4)));
    return true;
}

bool WireReader::TypeId(std::uint64_t& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(8, bytes)) {
        return false;
    }
    value = Little(bytes, 8);
    return true;
}

bool WireReader::Count(std::uint16_t& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(2, bytes)) {
        return false;
    }
    value = static_cast<std::uint16_t>(Little(bytes, 2));
    return true;
}

bool WireReader::String(std::string& value, bool limited)
{
    std::int32_t length = 0;
    if (!Int(length)) {
        return false;
    }
    if (length <= 0) {
        value.clear();
        return true;
    }
    const std::uint8_t* bytes = nullptr;
    if (!Take(static_cast<std::size_t>(length), bytes)) {
        return false;
    }
    if (limited && length > kMaxStringBytes) {
        value.clear();
        return true;
    }
    value = SanitizeUtf8({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)});
    if (limited && Utf16Length(value) > kMaxStringUtf16Units) {
        value.clear();
    }
    return true;
}

bool WireReader::CanHold(std::size_t count, std::size_t minimumBytes) const
{
    return !_failed && count * minimumBytes <= Remaining();
}

} // namespace TazmerinServer::Common
