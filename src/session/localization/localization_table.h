// The interface texts by key and language, loaded from a CSV file whose header is "key"
// followed by one language code per column ("key,en,tr") and whose rows hold one key each.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/localization/format_text.h"

class LocalizationTable {
public:
    // The language every lookup falls back to when the chosen one has no text for a key.
    static constexpr std::string_view kFallbackLocale = "en";

    // One problem found while loading; `Line` counts from 1 (0: the file itself).
    struct LoadError {
        std::size_t Line = 0;
        std::string Message;

        std::string Describe() const;
    };

    LocalizationTable() = default;

    // Reads the table from CSV text. Rows that cannot be used (malformed, wrong number of
    // fields, empty or repeated key, not UTF-8) are reported in Errors() and left out; every
    // other row still loads. Without a usable header nothing loads.
    static LocalizationTable Parse(std::string_view csv);
    // As Parse, from a file; a file that cannot be read is reported as an error on line 0.
    static LocalizationTable LoadFile(const std::filesystem::path& path);

    const std::vector<LoadError>& Errors() const { return _errors; }
    // The language codes of the header, in column order.
    const std::vector<std::string>& Locales() const { return _locales; }
    // Every loaded key, in file order.
    const std::vector<std::string>& Keys() const { return _keys; }

    bool HasLocale(std::string_view locale) const { return Column(locale).has_value(); }
    bool Contains(std::string_view key) const { return _rows.contains(key); }

    // The cell exactly as written (possibly empty), or nothing when the key or the language is
    // absent. No fallback.
    std::optional<std::string_view> Text(std::string_view locale, std::string_view key) const;

    // The text of `key` for `locale`. An absent or empty text falls back to the English text,
    // then to the key itself. `locale` is a code of the header; a regional code such as
    // "tr-TR" uses the "tr" column when there is no column of its own. The text is returned
    // as written: numbered items are filled only by the overloads with arguments.
    std::string Get(std::string_view locale, std::string_view key) const;
    // As above, then with the numbered items filled (FormatText).
    std::string Get(std::string_view locale, std::string_view key, std::span<const FormatArgument> arguments) const;
    std::string Get(std::string_view locale, std::string_view key, std::initializer_list<FormatArgument> arguments) const;

private:
    void ReadHeader(const std::vector<std::string>& fields, std::size_t line);
    void AddRow(std::vector<std::string> fields, std::size_t line);
    void Report(std::size_t line, std::string message);
    std::optional<std::size_t> Column(std::string_view locale) const;
    std::string_view Cell(std::size_t row, std::size_t column) const;
    std::optional<std::string_view> Lookup(std::string_view locale, std::string_view key) const;

    std::vector<std::string> _locales;
    std::vector<std::string> _keys;
    // Texts of row r and column c at r * _locales.size() + c.
    std::vector<std::string> _texts;
    struct Row {
        std::size_t Index;
        std::size_t Line;
    };
    std::map<std::string, Row, std::less<>> _rows;
    std::vector<LoadError> _errors;
};
