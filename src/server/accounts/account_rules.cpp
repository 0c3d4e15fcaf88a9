/*
 * Checks and folds the text that players send before it reaches an account. The predicates convert
 * UTF-8 to ICU's UTF-16 strings and answer yes or no, so lengths are in UTF-16 units. NameKey
 * folds a name into the form compared for uniqueness, and NameSkeleton builds on that key, so a
 * change to the folding changes both and no longer matches values already stored. The functions
 * keep no state except one spoof checker, opened at first use; missing ICU data surfaces as a
 * runtime_error.
 */
#include "server/accounts/account_rules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

#include "protocol/invisible_characters.h"
#include "protocol/name_rules.h"

namespace Tazmerin::Server {

namespace {

// Both ends are allowed and count UTF-16 units, so a character outside the basic plane counts as
// two.
constexpr int kMinSuggestionLength = 2;
constexpr int kMaxSuggestionLength = 19;

constexpr char16_t kDottedCapitalI = u'\u0130';
constexpr char16_t kDotlessSmallI = u'\u0131';

icu::UnicodeString ToUnicode(std::string_view utf8)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

// Whether the text holds a character that would break a line of a log or of the screen.
bool BreaksLines(const icu::UnicodeString& text)
{
    // Steps by whole code points: charAt would see the two halves of a surrogate pair, and their
    // category is not that of the character.
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1)) {
        const auto type = static_cast<UCharCategory>(u_charType(text.char32At(index)));
        if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
            return true;
        }
    }
    return false;
}

bool HasForbiddenNameCharacter(const icu::UnicodeString& name)
{
    for (int32_t index = 0; index < name.length(); ++index) {
        if (TazmerinServer::Common::NameRules::IsForbiddenCharacter(name.charAt(index))) {
            return true;
        }
    }
    return false;
}

const icu::Normalizer2& CaseFold()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status) || fold == nullptr) {
        throw std::runtime_error(std::string("ICU has no case-fold data: ") + u_errorName(status));
    }
    return *fold;
}

} // namespace

bool IsValidName(std::string_view utf8)
{
    const icu::UnicodeString name = ToUnicode(utf8);
    return TazmerinServer::Common::NameRules::HasNameLength(static_cast<std::size_t>(name.length())) &&
           !HasForbiddenNameCharacter(name) && !HasInvisibleCharacter(utf8);
}

bool HasInvisibleCharacter(std::string_view utf8)
{
    return TazmerinServer::Common::InvisibleCharacters::HasInvisibleCharacter(utf8);
}

bool IsValidSuggestion(std::string_view utf8)
{
    const icu::UnicodeString word = ToUnicode(utf8);
    return word.length() >= kMinSuggestionLength && word.length() <= kMaxSuggestionLength && !BreaksLines(word);
}

bool IsPasswordDigest(std::string_view text)
{
    // Uppercase digits are refused, so a digest has one spelling only; the hash is made over the
    // text itself.
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string NameKey(std::string_view utf8)
{
    icu::UnicodeString name = ToUnicode(utf8);
    // Must come before the fold, which turns the dotted capital into an i followed by a combining
    // dot and leaves the dotless i as it is. Either would give "İlker" or "ılker" a key other than
    // "ilker".
    name.findAndReplace(icu::UnicodeString(kDottedCapitalI), icu::UnicodeString(u'i'));
    name.findAndReplace(icu::UnicodeString(kDotlessSmallI), icu::UnicodeString(u'i'));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString folded = CaseFold().normalize(name, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("cannot fold a name: ") + u_errorName(status));
    }
    std::string key;
    folded.toUTF8String(key);
    return key;
}

namespace {

struct SpoofCheckerDeleter {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

const USpoofChecker& SpoofChecker()
{
    // Opened once, at the first call. If opening throws, the static stays uninitialised and the
    // next call tries again.
    static const std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> opened(uspoof_open(&status));
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("ICU has no confusable data: ") + u_errorName(status));
        }
        return opened;
    }();
    return *checker;
}

// The scripts of the name's letters, without Common and Inherited (digits, spaces, marks).
std::set<UScriptCode> ScriptsOf(const icu::UnicodeString& name)
{
    std::set<UScriptCode> scripts;
    for (int32_t index = 0; index < name.length(); index = name.moveIndex32(index, 1)) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(name.char32At(index), &status);
        if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED && script != USCRIPT_UNKNOWN) {
            scripts.insert(script);
        }
    }
    return scripts;
}

bool Within(const std::set<UScriptCode>& scripts, std::initializer_list<UScriptCode> allowed)
{
    // An empty set is within any list.
    return std::all_of(scripts.begin(), scripts.end(), [&](UScriptCode script) {
        return std::find(allowed.begin(), allowed.end(), script) != allowed.end();
    });
}

} // namespace

std::string NameSkeleton(std::string_view utf8)
{
    // Starting from the key removes case differences first, so two names with one key also share a
    // skeleton.
    const std::string key = NameKey(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer, this call only measures. ICU reports an overflow error for that, which is
    // why the status is reset before the second call.
    const int32_t length = uspoof_getSkeletonUTF8(&SpoofChecker(), 0, key.data(), static_cast<int32_t>(key.size()),
                                                  nullptr, 0, &status);
    std::string skeleton(static_cast<std::size_t>(std::max(length, 0)), '\0');
    status = U_ZERO_ERROR;
    uspoof_getSkeletonUTF8(&SpoofChecker(), 0, key.data(), static_cast<int32_t>(key.size()), skeleton.data(),
                           static_cast<int32_t>(skeleton.size()), &status);
    // The buffer has exactly the measured length, with no room for a closing zero. ICU answers
    // with a warning then, and the text is complete.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        throw std::runtime_error(std::string("cannot make the skeleton of a name: ") + u_errorName(status));
    }
    return skeleton;
}

bool MixesScripts(std::string_view utf8)
{
    const std::set<UScriptCode> scripts = ScriptsOf(ToUnicode(utf8));
    if (scripts.size() <= 1) {
        return false;
    }
    // Decided before the lists below, so Latin with Cyrillic is refused although the last line
    // allows Latin with one other script.
    if (scripts.contains(USCRIPT_CYRILLIC) || scripts.contains(USCRIPT_GREEK) || scripts.contains(USCRIPT_CHEROKEE)) {
        return true;
    }
    if (Within(scripts, {USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_HIRAGANA, USCRIPT_KATAKANA}) ||
        Within(scripts, {USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_BOPOMOFO}) ||
        Within(scripts, {USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_HANGUL})) {
        return false;
    }
    // Latin with Arabic passes, Arabic with Hebrew does not, and neither do all three together.
    return !(scripts.size() == 2 && scripts.contains(USCRIPT_LATIN));
}

} // namespace Tazmerin::Server
