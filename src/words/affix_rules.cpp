/*
 * Turns the text of an .aff file into prefix and suffix rules keyed by flag, and applies them to
 * dictionary words to produce their forms. Parsing feeds one line at a time into a single
 * AffixRules object, whose flag mode and aliases decide how later lines are read. Expansion
 * decodes an entry's flags, collects the matching rules as steps and applies them to the word as
 * UTF-32, so that strips and conditions count code points rather than bytes; each form goes back
 * out as UTF-8. A separate reader splits .dic text into the words and flag strings that expansion
 * takes.
 */
#include "words/affix_rules.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Tazmerin::Words {

namespace {

// Expects well-formed UTF-8. The lead byte gives the length and the top bits, and each following
// byte adds six more: C3 A9 starts as 3, then 3 << 6 | 0x29 gives U+00E9.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    // A code point takes at least one byte, so the byte count is always enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        ++i;
        for (; extra > 0 && i < text.size(); --extra, ++i) {
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        out.push_back(c);
    }
    return out;
}

// Replaces what `out` held, so a caller can reuse one string for many words. U+00E9 takes the
// two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void EncodeUtf8(const std::u32string& text, std::string& out)
{
    out.clear();
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// The tokens are views into `line` and must not outlive its text. A carriage return counts as a
// blank, so CRLF line ends leave nothing on the last token.
std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        // Trailing blanks bring the scan here with nothing after them; that must not become an
        // empty token.
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// Left in place, the mark would become part of the first token of an .aff text, and that line's
// key would not be recognised.
std::string_view WithoutByteOrderMark(std::string_view text)
{
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// Lines come without their newline. Empty lines are visited too, but a newline at the very end
// adds no extra one: "a\n\nb\n" gives "a", "" and "b".
template <class Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

// Where an entry's word ends, as Hunspell reads a .dic line: at a tab, or at the blank before
// a morphological field ("po:nom"); a word may hold a space ("mea culpa").
std::size_t EntryEnd(std::string_view line)
{
    std::size_t end = std::min(line.find('\t'), line.size());
    for (std::size_t colon = line.find(':'); colon != std::string_view::npos && colon < end;
         colon = line.find(':', colon + 1)) {
        // A field name has two letters, so its blank stands three places before the colon: in
        // "pomme/S po:nom" the colon is at 10 and the blank at 7, which leaves "pomme/S". A colon
        // without a blank there belongs to the word, and the search goes on.
        if (colon > 3 && (line[colon - 3] == ' ' || line[colon - 3] == '\t')) {
            end = colon - 3;
            break;
        }
    }
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) {
        --end;
    }
    return end;
}

} // namespace

std::string ReadWholeFile(const std::string& path)
{
    // Binary mode keeps the bytes as stored; carriage returns are dropped later, by Tokens and
    // EntryEnd.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    // For an empty file this sets the fail state of `text`, but str() still returns an empty
    // string.
    text << file.rdbuf();
    return text.str();
}

AffixRules AffixRules::Load(const std::string& affPath) { return Parse(ReadWholeFile(affPath)); }

// Each line takes effect at once and is not decoded again later. FLAG therefore has to precede the
// lines that name flags, and the AF lines the rules that carry continuation flags.
AffixRules AffixRules::Parse(std::string_view text)
{
    AffixRules rules;
    ForEachLine(WithoutByteOrderMark(text), [&](std::string_view line) { rules.ParseLine(line); });
    return rules;
}

// Reads a flag's own name, so it bypasses the aliases: a number here is never an AF index. Only
// the first flag counts, and 0 means there was none.
AffixRules::Flag AffixRules::DecodeOne(std::string_view text) const
{
    const std::vector<Flag> flags = DecodeRaw(text);
    return flags.empty() ? 0 : flags.front();
}

std::vector<AffixRules::Flag> AffixRules::DecodeFlags(std::string_view flags) const
{
    if (_aliases.empty()) {
        return DecodeRaw(flags);
    }
    // With flag aliases an entry's (or a rule's) flags are the number of an AF line.
    std::size_t alias = 0;
    const auto [end, error] = std::from_chars(flags.data(), flags.data() + flags.size(), alias);
    // Aliases count from 1, so "2" picks _aliases[1]. Text that is not wholly a number, or a
    // number outside the table, gives no flags.
    if (error != std::errc{} || end != flags.data() + flags.size() || alias == 0 || alias > _aliases.size()) {
        return {};
    }
    return _aliases[alias - 1];
}

// The same text gives different flags by mode: "AaBb" is four flags in short mode but two in long
// mode, 0x4161 and 0x4262. Affix names and entry flags both pass through here, which is what makes
// their values comparable.
std::vector<AffixRules::Flag> AffixRules::DecodeRaw(std::string_view flags) const
{
    std::vector<Flag> out;
    switch (_mode) {
    case FlagMode::Short:
        for (unsigned char byte : flags) {
            out.push_back(byte);
        }
        break;
    case FlagMode::Long:
        // Two bytes make one flag; an odd byte at the end is ignored.
        for (std::size_t i = 0; i + 1 < flags.size(); i += 2) {
            out.push_back(static_cast<unsigned char>(flags[i]) << 8 | static_cast<unsigned char>(flags[i + 1]));
        }
        break;
    case FlagMode::Number:
        while (!flags.empty()) {
            Flag value = 0;
            // from_chars stops at the comma, so "14,7" gives 14, then 7. A number too large for a
            // flag is skipped and the list goes on, while a piece that does not start with a digit
            // ends it.
            const auto [end, error] = std::from_chars(flags.data(), flags.data() + flags.size(), value);
            if (error == std::errc{}) {
                out.push_back(value);
            }
            const std::size_t comma = flags.find(',');
            if (comma == std::string_view::npos || end == flags.data()) {
                break;
            }
            flags.remove_prefix(comma + 1);
        }
        break;
    case FlagMode::Utf8:
        for (char32_t c : DecodeUtf8(flags)) {
            out.push_back(c);
        }
        break;
    }
    return out;
}

// Handles one line by its first token; keys not listed here are ignored. The affix lines rely on
// state from earlier calls to tell a header from a rule.
void AffixRules::ParseLine(std::string_view line)
{
    const std::vector<std::string_view> tokens = Tokens(line);
    if (tokens.empty() || tokens[0].starts_with('#')) {
        return;
    }
    const std::string_view key = tokens[0];
    if (key == "FULLSTRIP") {
        _fullStrip = true;
    } else if (key == "COMPLEXPREFIXES") {
        // Two prefixes and one suffix, for right-to-left languages: not expanded, and a list
        // without them would silently lose most of its forms.
        throw std::runtime_error("COMPLEXPREFIXES (two prefixes on one word) is not supported");
    }
    // FULLSTRIP stands alone on its line, so it is dealt with before this test; the keys below all
    // need a value.
    if (tokens.size() < 2) {
        return;
    }
    if (key == "FLAG") {
        _mode = tokens[1] == "long" ? FlagMode::Long : tokens[1] == "num" ? FlagMode::Number
              : tokens[1] == "UTF-8" ? FlagMode::Utf8 : FlagMode::Short;
    } else if (key == "AF") {
        // The first AF line gives the number of aliases; each further one is an alias.
        if (std::exchange(_aliasCountRead, true)) {
            // Must be DecodeRaw: once one alias is stored, DecodeFlags would take this text for an
            // alias number.
            _aliases.push_back(DecodeRaw(tokens[1]));
        }
    } else if (key == "NEEDAFFIX" || key == "PSEUDOROOT") {
        _needAffix = DecodeOne(tokens[1]);
    } else if (key == "FORBIDDENWORD") {
        _forbidden = DecodeOne(tokens[1]);
    } else if (key == "ONLYINCOMPOUND") {
        _onlyInCompound = DecodeOne(tokens[1]);
    } else if (key == "CIRCUMFIX") {
        _circumfix = DecodeOne(tokens[1]);
    } else if ((key == "PFX" || key == "SFX") && tokens.size() >= 4) {
        const Flag flag = DecodeOne(tokens[1]);
        // The first line for a flag inserts the affix and is its header; later ones find it and
        // add a rule. After "SFX S Y 1", the line "SFX S 0 s ." becomes a rule that adds "s". The
        // count in the header is not used.
        auto [position, isNew] = _affixes.try_emplace(flag);
        Affix& affix = position->second;
        if (isNew) {
            // The header: cross-product flag and the number of rules that follow.
            affix.Prefix = key == "PFX";
            affix.Cross = tokens[2] == "Y";
            return;
        }
        Rule rule;
        rule.Strip = tokens[2] == "0" ? std::u32string() : DecodeUtf8(tokens[2]);
        std::string_view add = tokens[3];
        if (const std::size_t slash = add.find('/'); slash != std::string_view::npos) {
            // Continuation flags follow the first slash, as in "able/S", and may be an alias
            // number, hence DecodeFlags.
            rule.Continuation = DecodeFlags(add.substr(slash + 1));
            add = add.substr(0, slash);
        }
        rule.Add = add == "0" ? std::u32string() : DecodeUtf8(add);
        // A rule without a condition gets ".", which needs one character of any kind.
        const std::u32string condition = tokens.size() > 4 ? DecodeUtf8(tokens[4]) : U".";
        // Each pass adds one position to the condition: "[^aeiou]y" becomes the negated set
        // "aeiou" and the plain set "y". Sets and Negated must grow together, since Matches reads
        // them by the same index.
        for (std::size_t i = 0; i < condition.size(); ++i) {
            if (condition[i] == U'[') {
                const std::size_t close = condition.find(U']', i);
                const bool negated = i + 1 < condition.size() && condition[i + 1] == U'^';
                const std::size_t from = i + (negated ? 2 : 1);
                const std::size_t to = close == std::u32string::npos ? condition.size() : close;
                rule.When.Sets.push_back(condition.substr(from, to - from));
                rule.When.Negated.push_back(negated);
                // Leaves `i` on the closing bracket, which the loop's own step then passes.
                i = to;
            } else if (condition[i] == U'.') {
                // No character is in an empty set, so its negation accepts any.
                rule.When.Sets.emplace_back();
                rule.When.Negated.push_back(true);
            } else {
                rule.When.Sets.emplace_back(1, condition[i]);
                rule.When.Negated.push_back(false);
            }
        }
        affix.Rules.push_back(std::move(rule));
    }
}

// Lines the condition up with the end of the word for a suffix and with its start for a prefix.
// With "[^aeiou]y" and "happy", start is 5 - 2 = 3: "p" is outside the negated set and "y" is in
// the plain one, so the word matches.
bool AffixRules::Condition::Matches(const std::u32string& word, bool atEnd) const
{
    if (word.size() < Sets.size()) {
        return false;
    }
    const std::size_t start = atEnd ? word.size() - Sets.size() : 0;
    for (std::size_t i = 0; i < Sets.size(); ++i) {
        const bool inSet = Sets[i].find(word[start + i]) != std::u32string::npos;
        if (inSet == Negated[i]) {
            return false;
        }
    }
    return true;
}

// A special flag the file never declares stays 0, and the test for 0 keeps it from matching.
bool AffixRules::Has(const std::vector<Flag>& flags, Flag flag) const
{
    return flag != 0 && std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// Checked when forms are made rather than while parsing, so CIRCUMFIX and the like may stand after
// the rules that use them.
bool AffixRules::Usable(const Rule& rule) const
{
    return !Has(rule.Continuation, _circumfix) && !Has(rule.Continuation, _onlyInCompound)
        && !Has(rule.Continuation, _forbidden);
}

bool AffixRules::ApplySuffix(const Rule& rule, const std::u32string& word, std::u32string& out) const
{
    // Hunspell never strips a whole word unless the file allows it.
    const bool keepsSome = word.size() > rule.Strip.size() || _fullStrip;
    // The condition need not cover the stripped text, so that is compared separately. The
    // ends_with test also keeps the subtraction below from wrapping when FULLSTRIP is set and the
    // strip is longer than the word. Stripping "y" and adding "ied" turns "carry" into "carried".
    if (!keepsSome || !rule.When.Matches(word, true) || !word.ends_with(rule.Strip)) {
        return false;
    }
    out.assign(word, 0, word.size() - rule.Strip.size());
    out += rule.Add;
    return !out.empty();
}

bool AffixRules::ApplyPrefix(const Rule& rule, const std::u32string& word, std::u32string& out) const
{
    const bool keepsSome = word.size() > rule.Strip.size() || _fullStrip;
    if (!keepsSome || !rule.When.Matches(word, false) || !word.starts_with(rule.Strip)) {
        return false;
    }
    // `out` is overwritten before `word` is read, so the two must be different strings.
    out = rule.Add;
    out.append(word, rule.Strip.size());
    return !out.empty();
}

// The steps point into _affixes and its rule vectors, so they hold only while no rule is added or
// dropped. Flags that name no affix, or one of the other kind, are passed over.
std::vector<AffixRules::Step> AffixRules::StepsOf(const std::vector<Flag>& flags, bool prefixes) const
{
    std::vector<Step> steps;
    for (Flag flag : flags) {
        const auto found = _affixes.find(flag);
        if (found == _affixes.end() || found->second.Prefix != prefixes) {
            continue;
        }
        for (const Rule& rule : found->second.Rules) {
            if (Usable(rule)) {
                steps.push_back({&found->second, &rule, flag});
            }
        }
    }
    return steps;
}

bool AffixRules::Forbids(std::string_view flags) const { return Has(DecodeFlags(flags), _forbidden); }

// Strip and added text must match exactly, while condition and continuation flags are not
// compared, so one call can remove several rules. The affix itself stays, even with no rules left.
std::size_t AffixRules::DropRules(bool prefix, std::string_view flag, std::string_view strip, std::string_view add)
{
    const auto found = _affixes.find(DecodeOne(flag));
    if (found == _affixes.end() || found->second.Prefix != prefix) {
        return 0;
    }
    const std::u32string stripped = strip == "0" ? std::u32string() : DecodeUtf8(strip);
    const std::u32string added = add == "0" ? std::u32string() : DecodeUtf8(add);
    std::vector<Rule>& rules = found->second.Rules;
    const auto before = rules.size();
    std::erase_if(rules, [&](const Rule& rule) { return rule.Strip == stripped && rule.Add == added; });
    return before - rules.size();
}

// The forms follow Hunspell's own check of a word, read backwards:
// - the entry, unless it needs an affix;
// - entry + suffix (the suffix named by the entry), and + a second suffix the first one names;
// - prefix + entry (the prefix named by the entry);
// - prefix + entry + suffix when both allow the cross product, the suffix named by the entry
//   or by the prefix, the prefix named by the entry or by the suffix; the form stands unless
//   both of them need a further affix;
// - prefix + entry + two suffixes, both the prefix and the outer suffix allowing the cross
//   product; the inner suffix too, unless the outer one names the prefix itself.
// A prefix's condition is tested on the suffixed word, as Hunspell does.
void AffixRules::Expand(std::string_view word, std::string_view flagText,
                        const std::function<void(const std::string&)>& emit) const
{
    // For "lock" with a suffix adding "s" and a prefix adding "un", both crossing, the order is
    // "lock", "locks", "unlocks", "unlock". Nothing removes duplicates: two rules that give the
    // same form emit it twice.
    const std::vector<Flag> flags = DecodeFlags(flagText);
    if (Has(flags, _forbidden) || Has(flags, _onlyInCompound)) {
        return;
    }
    const std::u32string root = DecodeUtf8(word);
    std::string utf8;
    // The same buffer serves each form, so a callback that keeps the text has to copy it.
    auto output = [&](const std::u32string& form) {
        EncodeUtf8(form, utf8);
        emit(utf8);
    };
    if (!Has(flags, _needAffix)) {
        output(root);
    }
    const std::vector<Step> suffixes = StepsOf(flags, false);
    const std::vector<Step> prefixes = StepsOf(flags, true);
    // Work buffers, kept apart because `first` must survive while prefixes and outer suffixes are
    // tried on it, and `second` while prefixes are.
    std::u32string first;
    std::u32string second;
    std::u32string prefixed;

    // Prefixes put on a suffixed form `stem`: those of the entry, then those the suffix names.
    auto crossWithPrefixes = [&](const std::u32string& stem, const Rule& suffix) {
        auto put = [&](const Step& prefix) {
            if (prefix.Of->Cross && !(NeedsMore(*prefix.By) && NeedsMore(suffix))
                && ApplyPrefix(*prefix.By, stem, prefixed)) {
                output(prefixed);
            }
        };
        for (const Step& prefix : prefixes) {
            put(prefix);
        }
        for (const Step& prefix : StepsOf(suffix.Continuation, true)) {
            // The entry's own prefixes were just tried, so trying them again would emit the form
            // twice.
            if (!Has(flags, prefix.Name)) {
                put(prefix);
            }
        }
    };

    for (const Step& suffix : suffixes) {
        if (!ApplySuffix(*suffix.By, root, first)) {
            continue;
        }
        if (!NeedsMore(*suffix.By)) {
            output(first);
        }
        if (suffix.Of->Cross) {
            crossWithPrefixes(first, *suffix.By);
        }
        // Twofold suffixes, and a prefix on them.
        for (const Step& outer : StepsOf(suffix.By->Continuation, false)) {
            // The inner suffix may itself need a further affix, as the outer one supplies it. An
            // outer suffix that needs more is dropped, since no third suffix is tried.
            if (NeedsMore(*outer.By) || !ApplySuffix(*outer.By, first, second)) {
                continue;
            }
            output(second);
            if (!outer.Of->Cross) {
                continue;
            }
            for (const Step& prefix : prefixes) {
                const bool namedByOuter = Has(outer.By->Continuation, prefix.Name);
                const bool innerCrosses = suffix.Of->Cross;
                if (prefix.Of->Cross && (namedByOuter || innerCrosses) && ApplyPrefix(*prefix.By, second, prefixed)) {
                    output(prefixed);
                }
            }
        }
    }

    for (const Step& prefix : prefixes) {
        if (!ApplyPrefix(*prefix.By, root, first)) {
            continue;
        }
        if (!NeedsMore(*prefix.By)) {
            output(first);
        }
        if (!prefix.Of->Cross) {
            continue;
        }
        // Suffixes the prefix names (those the entry names were crossed above).
        for (const Step& suffix : StepsOf(prefix.By->Continuation, false)) {
            // Skipping suffixes the entry also names avoids repeating forms from the loop above.
            if (Has(flags, suffix.Name) || !suffix.Of->Cross || (NeedsMore(*prefix.By) && NeedsMore(*suffix.By))) {
                continue;
            }
            if (ApplySuffix(*suffix.By, root, second) && ApplyPrefix(*prefix.By, second, prefixed)) {
                output(prefixed);
            }
        }
    }
}

// `word` is rebuilt in one string and is valid only during the call, while `flags` points into
// dicText and is empty when there is no slash. The line `km\/h/S` gives "km/h" and "S".
void ForEachDictionaryEntry(std::string_view dicText,
                            const std::function<void(std::string_view word, std::string_view flags)>& entry)
{
    bool first = true;
    std::string word;
    ForEachLine(WithoutByteOrderMark(dicText), [&](std::string_view line) {
        if (std::exchange(first, false)) {
            return; // the approximate entry count
        }
        line = line.substr(0, EntryEnd(line));
        word.clear();
        std::string_view flags;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '/') {
                word.push_back('/');
                ++i;
            } else if (line[i] == '/') {
                flags = line.substr(i + 1);
                break;
            } else {
                word.push_back(line[i]);
            }
        }
        // Skips blank lines and lines that begin with a bare slash.
        if (!word.empty()) {
            entry(word, flags);
        }
    });
}

} // namespace Tazmerin::Words
