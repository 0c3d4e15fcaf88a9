/*
 * Decodes the UTF-8 bytes into an ICU string, applies full Unicode case mapping there and encodes
 * the result back, so the answer can be longer than the input.
 */
#include "engine/services/culture_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace Tazmerin::Engine {

std::string ToUpper(std::string_view utf8, std::string_view culture)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(culture.data(), static_cast<int32_t>(culture.size())), status);
    if (U_FAILURE(status)) {
        // The language-neutral root locale replaces a tag that ICU rejects.
        locale = icu::Locale::getRoot();
    }
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toUpper(locale);
    std::string upper;
    text.toUTF8String(upper);
    return upper;
}

} // namespace Tazmerin::Engine
