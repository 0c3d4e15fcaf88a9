/*
 * Keeps one table and one locale code for the whole program and passes text requests on to the
 * table with that code. The table and the code are set independently, in either order. Until a
 * table is set, an empty one answers, so a request falls back to its key.
 */
#include "session/localization/language.h"

#include <optional>

#include "session/localization/available_locales.h"

namespace {

struct LanguageState {
    std::optional<LocalizationTable> Table;
    std::string_view Locale = AvailableLocales::At(0);
};

LanguageState& State()
{
    static LanguageState state;
    return state;
}

const LocalizationTable& Table()
{
    static const LocalizationTable kEmpty;
    return State().Table ? *State().Table : kEmpty;
}

} // namespace

std::vector<LocalizationTable::LoadError> Language::Initialize(const std::filesystem::path& file)
{
    if (Initialized()) {
        return {};
    }
    Use(LocalizationTable::LoadFile(file));
    // Use has just filled the optional, even if loading failed, so it can be dereferenced; for the
    // same reason a second Initialize does not retry.
    return State().Table->Errors();
}

void Language::Use(LocalizationTable table) { State().Table = std::move(table); }

bool Language::Initialized() { return State().Table.has_value(); }

void Language::SelectLocale(std::size_t position) { State().Locale = AvailableLocales::At(position); }

std::string_view Language::SelectedLocale() { return State().Locale; }

std::string Language::Get(std::string_view key) { return Table().Get(State().Locale, key); }

std::string Language::Get(std::string_view key, std::span<const FormatArgument> arguments)
{
    return Table().Get(State().Locale, key, arguments);
}

std::string Language::Get(std::string_view key, std::initializer_list<FormatArgument> arguments)
{
    return Table().Get(State().Locale, key, arguments);
}

void Language::Reset()
{
    State().Table.reset();
    State().Locale = AvailableLocales::At(0);
}
