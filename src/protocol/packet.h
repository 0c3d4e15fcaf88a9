// The base of every packet type: its full name (namespace and class) and the identifier hashed
// from it at compile time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "protocol/packet_traits.h"
#include "protocol/type_identifier.h"

namespace TazmerinServer::Common {

// A string literal usable as a template argument.
template <std::size_t N>
struct FixedName {
    constexpr FixedName(const char (&text)[N]) { std::copy_n(text, N, Chars); }
    constexpr std::string_view View() const { return {Chars, N - 1}; }
    char Chars[N]{};
};

template <FixedName FullNameText>
struct Packet {
    static constexpr std::string_view FullName = FullNameText.View();
    static constexpr std::string_view TypeName = ClassName(FullName);
    static constexpr std::uint64_t TypeId = TypeIdentifier(FullName);
    static constexpr bool IsRecord = false;
};

} // namespace TazmerinServer::Common
