#include "protocol/wire_reader.h"

#include "protocol/utf8.h"

namespace TazmerinServer::Common {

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
    const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    if (Tazmerin::Utf8::IsWellFormed(text)) {
        // Nearly every received text: one copy into the storage the string already has.
        value.clear();
        value.append(text);
    } else {
        SanitizeUtf8Into(text, value);
    }
    // A text takes no more UTF-16 units than bytes, so only a long one needs counting.
    if (limited && value.size() > kMaxStringUtf16Units && Utf16Length(value) > kMaxStringUtf16Units) {
        value.clear();
    }
    return true;
}

bool WireReader::CanHold(std::size_t count, std::size_t minimumBytes) const
{
    return !_failed && count * minimumBytes <= Remaining();
}

} // namespace TazmerinServer::Common
