/*
 * Builds a table from CSV text and answers lookups in it. Parse pulls records from CsvReader: the
 * first must be the header, which fixes the columns, and later ones go to AddRow, which checks a
 * whole row before storing any of it. The texts lie in one flat array, and _rows maps a key to its
 * row number there. Get asks Lookup, which tries the requested language and then the fallback
 * through Text.
 */
#include "session/localization/localization_table.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>

#include <unicode/ustring.h>

#include "session/localization/csv_reader.h"

namespace {

constexpr std::string_view kKeyColumn = "key";

bool IsUtf8(std::string_view text)
{
    // Preflighting the conversion to UTF-16 checks every sequence without writing anything.
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    // Without a buffer, valid non-empty text ends in the overflow status, so that counts as
    // success here; an invalid sequence gives a different error.
    return U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR;
}

// "tr-TR" and "tr_TR" name the language "tr"; a plain code has no shorter form.
std::string_view LanguageOf(std::string_view locale)
{
    const std::size_t separator = locale.find_first_of("-_");
    return separator == std::string_view::npos ? std::string_view{} : locale.substr(0, separator);
}

} // namespace

std::string LocalizationTable::LoadError::Describe() const
{
    return Line == 0 ? Message : "line " + std::to_string(Line) + ": " + Message;
}

LocalizationTable LocalizationTable::Parse(std::string_view csv)
{
    LocalizationTable table;
    CsvReader reader(csv);
    CsvRecord record;
    CsvError error;
    bool headerSeen = false;
    for (;;) {
        const CsvReader::Result result = reader.Next(record, error);
        if (result == CsvReader::Result::End) {
            break;
        }
        if (result == CsvReader::Result::Malformed) {
            table.Report(error.Line, error.Message);
            // Without a header the columns are unknown, so a malformed first record ends the load;
            // later on, only the bad record is lost.
            if (!headerSeen) {
                return table;
            }
            continue;
        }
        if (!headerSeen) {
            headerSeen = true;
            table.ReadHeader(record.Fields, record.Line);
            // ReadHeader leaves _locales empty when it refuses the header.
            if (table._locales.empty()) {
                return table;
            }
            continue;
        }
        table.AddRow(std::move(record.Fields), record.Line);
    }
    if (!headerSeen) {
        table.Report(1, "the file is empty; it needs the header \"key\" followed by language codes");
    }
    return table;
}

LocalizationTable LocalizationTable::LoadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LocalizationTable table;
        table.Report(0, "cannot open " + path.string());
        return table;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        LocalizationTable table;
        table.Report(0, "cannot read " + path.string());
        return table;
    }
    return Parse(text);
}

void LocalizationTable::ReadHeader(const std::vector<std::string>& fields, std::size_t line)
{
    if (fields.size() < 2 || fields.front() != kKeyColumn) {
        Report(line, "the header must be \"key\" followed by at least one language code, as in key,en,tr");
        return;
    }
    std::set<std::string_view> seen;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (fields[i].empty() || !seen.insert(fields[i]).second) {
            // Columns are reported counting from 1 with the key first, so i = 1 is column 2.
            Report(line, "the header names an empty or repeated language code in column " + std::to_string(i + 1));
            return;
        }
    }
    // Assigned only after every code has passed, so a refused header leaves no partial list.
    _locales.assign(fields.begin() + 1, fields.end());
}

void LocalizationTable::AddRow(std::vector<std::string> fields, std::size_t line)
{
    const std::size_t expected = _locales.size() + 1;
    if (fields.size() != expected) {
        Report(line, "the row has " + std::to_string(fields.size()) + " fields, the header has " + std::to_string(expected));
        return;
    }
    const std::string& key = fields.front();
    if (key.empty()) {
        Report(line, "the row has an empty key");
        return;
    }
    for (const std::string& field : fields) {
        if (!IsUtf8(field)) {
            // A key that is itself invalid is shown as "?", which keeps the message valid UTF-8.
            Report(line, "the row \"" + (IsUtf8(key) ? key : std::string("?")) + "\" is not valid UTF-8");
            return;
        }
    }
    // The first definition of a key wins; the later row is reported with the line of the first.
    if (const auto existing = _rows.find(key); existing != _rows.end()) {
        Report(line, "the key \"" + key + "\" is already defined on line " + std::to_string(existing->second.Line));
        return;
    }
    // The size is read before the key is pushed, so it is the number of the new row. _rows, _keys
    // and _texts must grow together, or Cell would find the texts of another row.
    _rows.emplace(key, Row{_keys.size(), line});
    _keys.push_back(key);
    std::move(fields.begin() + 1, fields.end(), std::back_inserter(_texts));
}

void LocalizationTable::Report(std::size_t line, std::string message)
{
    _errors.push_back({line, std::move(message)});
}

std::optional<std::size_t> LocalizationTable::Column(std::string_view locale) const
{
    for (std::size_t i = 0; i < _locales.size(); ++i) {
        if (_locales[i] == locale) {
            return i;
        }
    }
    // An exact column wins. Otherwise "tr-TR" is retried as "tr", which has no shorter form, so
    // the recursion goes one level deep at most.
    const std::string_view language = LanguageOf(locale);
    if (language.empty()) {
        return std::nullopt;
    }
    return Column(language);
}

std::string_view LocalizationTable::Cell(std::size_t row, std::size_t column) const
{
    // There is no bounds check: the row must come from _rows and the column from Column. With two
    // languages, row 3 and column 1 give 3 * 2 + 1 = 7.
    return _texts[row * _locales.size() + column];
}

std::optional<std::string_view> LocalizationTable::Text(std::string_view locale, std::string_view key) const
{
    const auto row = _rows.find(key);
    const std::optional<std::size_t> column = Column(locale);
    if (row == _rows.end() || !column) {
        return std::nullopt;
    }
    // The view points into _texts, so it is valid only while the table lives unchanged.
    return Cell(row->second.Index, *column);
}

std::optional<std::string_view> LocalizationTable::Lookup(std::string_view locale, std::string_view key) const
{
    for (const std::string_view candidate : {locale, kFallbackLocale}) {
        const std::optional<std::string_view> text = Text(candidate, key);
        // An empty cell counts as missing here, unlike in Text, so the loop goes on to the
        // fallback language.
        if (text && !text->empty()) {
            return text;
        }
    }
    return std::nullopt;
}

std::string LocalizationTable::Get(std::string_view locale, std::string_view key) const
{
    // The copy frees the result from the table and from the caller's key, either of which the view
    // may point into.
    return std::string(Lookup(locale, key).value_or(key));
}

std::string LocalizationTable::Get(std::string_view locale, std::string_view key,
                                   std::span<const FormatArgument> arguments) const
{
    // When the key stands in for a missing text, it is formatted too, so items written in a key
    // are filled.
    return FormatText(Lookup(locale, key).value_or(key), arguments);
}

std::string LocalizationTable::Get(std::string_view locale, std::string_view key,
                                   std::initializer_list<FormatArgument> arguments) const
{
    return Get(locale, key, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}
