/*
 * Folds words to typeable capitals, lower-cases them, and cuts or counts the letters of UTF-8
 * text. A fold takes one of two paths: a word of plain ASCII letters is converted byte by byte,
 * and any other is upper-cased by ICU, then loses its marks (in Turkish only the circumflex). On
 * the ICU path the alphabet check comes last, so a single letter that is still not typeable
 * rejects the whole word instead of being dropped from it.
 */
#include "words/word_folding.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>

namespace Tazmerin::Words {

namespace {

bool IsAsciiCapital(UChar32 c) { return c >= 'A' && c <= 'Z'; }

bool IsTurkishCapital(UChar32 c)
{
    switch (c) {
    case U'Ç': case U'Ğ': case U'İ': case U'Ö': case U'Ş': case U'Ü':
        return true;
    default:
        return IsAsciiCapital(c);
    }
}

const icu::Locale& LocaleOf(WordLanguage language)
{
    // Built on the first call and shared from then on. The slot is the enum's own value, so the
    // values must run from 0 without gaps.
    static const std::array<icu::Locale, kAllLanguages.size()> locales = [] {
        std::array<icu::Locale, kAllLanguages.size()> all;
        for (WordLanguage each : kAllLanguages) {
            all[static_cast<std::size_t>(each)] = icu::Locale(CasingLocale(each));
        }
        return all;
    }();
    return locales[static_cast<std::size_t>(language)];
}

icu::UnicodeString Upper(WordLanguage language, std::string_view utf8)
{
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toUpper(LocaleOf(language));
    return text;
}

// Most words are plain ASCII letters: upper-cased without ICU (Turkish i is İ, written out).
std::optional<std::string> FoldAscii(WordLanguage language, std::string_view word)
{
    std::string out;
    // Each Turkish i grows from one byte to two, so the spare bytes cover words with up to two of
    // them without growing the string.
    out.reserve(word.size() + 2);
    for (char c : word) {
        if (c >= 'a' && c <= 'z') {
            if (c == 'i' && language == WordLanguage::Turkish) {
                // The two UTF-8 bytes of İ: kedi becomes KEDİ, four letters in five bytes.
                out += "\xC4\xB0";
            } else {
                out.push_back(static_cast<char>(c - 'a' + 'A'));
            }
        } else if (c >= 'A' && c <= 'Z') {
            out.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

bool IsAsciiLetters(std::string_view word)
{
    for (char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    // An empty word must not take the ASCII path, where FoldAscii would return an empty string;
    // KeepIf turns it into nothing instead.
    return !word.empty();
}

std::optional<std::string> KeepIf(const icu::UnicodeString& text, bool (*allowed)(UChar32))
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Steps by code point, not by UTF-16 unit, so a letter stored as a surrogate pair is tested
    // once and whole.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (!allowed(text.char32At(i))) {
            return std::nullopt;
        }
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Accents and other marks off, ligatures spelled out: what remains must be A-Z.
icu::UnicodeString FoldToLatin(const icu::UnicodeString& upper)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // Decomposition parts a letter from its marks: É becomes E and a combining acute, and the loop
    // below skips the acute. If it fails, the composed text is kept, and a word with an accented
    // letter is then refused by the A-Z check.
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(upper, status) : upper;
    if (U_FAILURE(status)) {
        decomposed = upper;
    }
    icu::UnicodeString folded;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) == U_NON_SPACING_MARK) {
            continue;
        }
        // These letters have no canonical decomposition, so they are written out here: CŒUR
        // becomes COEUR.
        switch (c) {
        case U'Œ': folded.append(u"OE"); break;
        case U'Æ': folded.append(u"AE"); break;
        case U'ẞ': folded.append(u"SS"); break;
        case U'Ø': folded.append(u'O'); break;
        case U'ı': folded.append(u'I'); break;
        default: folded.append(c); break;
        }
    }
    return folded;
}

// Turkish keyboards may lack the circumflex: Â, Î and Û are typed as A, İ and U (hâlâ is HALA,
// dinî is DİNİ: î is the dotted i's long form, never the dotless I).
icu::UnicodeString FoldTurkishCircumflex(icu::UnicodeString upper)
{
    upper.findAndReplace(u"Â", u"A");
    upper.findAndReplace(u"Î", u"İ");
    upper.findAndReplace(u"Û", u"U");
    return upper;
}

} // namespace

std::optional<std::string> FoldToTypeable(WordLanguage language, std::string_view utf8)
{
    if (IsAsciiLetters(utf8)) {
        return FoldAscii(language, utf8);
    }
    const icu::UnicodeString upper = Upper(language, utf8);
    // Turkish must not go through FoldToLatin: decomposing would turn Ç into C and İ into I, which
    // are different letters here.
    if (language == WordLanguage::Turkish) {
        return KeepIf(FoldTurkishCircumflex(upper), IsTurkishCapital);
    }
    return KeepIf(FoldToLatin(upper), IsAsciiCapital);
}

std::string LowerWithCulture(WordLanguage language, std::string_view utf8)
{
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toLower(LocaleOf(language));
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool StartsWithCapital(std::string_view utf8)
{
    if (utf8.empty()) {
        return false;
    }
    int32_t offset = 0;
    UChar32 first = 0;
    // Decodes one code point and moves offset past it; ill-formed bytes give a negative value,
    // which counts as no capital.
    U8_NEXT(reinterpret_cast<const uint8_t*>(utf8.data()), offset, static_cast<int32_t>(utf8.size()), first);
    return first >= 0 && (u_isupper(first) || u_istitle(first));
}

std::vector<std::string_view> SplitLetters(std::string_view utf8)
{
    std::vector<std::string_view> letters;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t next = i + 1;
        // Bytes of the form 10xxxxxx continue the letter before them, so the four bytes of İĞ give
        // two views of two bytes. The views point into the caller's text and are valid only as
        // long as it is.
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
            ++next;
        }
        letters.push_back(utf8.substr(i, next - i));
        i = next;
    }
    return letters;
}

std::size_t LetterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (unsigned char byte : utf8) {
        // Counts the bytes that start a letter, so for well-formed text the result equals the size
        // of SplitLetters without building the list.
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace Tazmerin::Words
