#include "protocol/wire_reader.h"

#include "protocol/utf8.h"

namespace TazmerinServer::Common {

void WireReader::StoreText(std::string_view text, bool limited, std::string& value)
{
    // Nearly every received text is well-formed and within both limits (no text takes more
    // UTF-16 units than bytes): one copy into the storage the string already has.
    if (text.size() <= kMaxStringUtf16Units && Tazmerin::Utf8::IsWellFormed(text)) {
        value.clear();
        value.append(text);
        return;
    }
    if (limited && text.size() > static_cast<std::size_t>(kMaxStringBytes)) {
        value.clear();
        return;
    }
    if (Tazmerin::Utf8::IsWellFormed(text)) {
        value.clear();
        value.append(text);
    } else {
        SanitizeUtf8Into(text, value);
    }
    // A text takes no more UTF-16 units than bytes, so only a long one needs counting.
    if (limited && value.size() > kMaxStringUtf16Units && Utf16Length(value) > kMaxStringUtf16Units) {
        value.clear();
    }
}

} // namespace TazmerinServer::Common
