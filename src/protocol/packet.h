// Declares a packet type's identity: its full name (namespace and class), its class name and the
// identifier hashed from the full name at compile time; TAZMERIN_FIELDS then declares its wire
// properties. Macros rather than a base class keep packets plain aggregates that designated
// initializers fill without warnings.
#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/packet_traits.h"
#include "protocol/type_identifier.h"
#include "protocol/wire_fields.h"

#define TAZMERIN_WIRE_TYPE(fullName, isRecord)                                                   \
    static constexpr std::string_view FullName = fullName;                                       \
    static constexpr std::string_view TypeName = ::TazmerinServer::Common::ClassName(FullName);  \
    static constexpr std::uint64_t TypeId = ::TazmerinServer::Common::TypeIdentifier(FullName); \
    static constexpr bool IsRecord = isRecord

#define TAZMERIN_PACKET(fullName) TAZMERIN_WIRE_TYPE(fullName, false)
#define TAZMERIN_RECORD(fullName) TAZMERIN_WIRE_TYPE(fullName, true)
