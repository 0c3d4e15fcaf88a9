// Every request and response type by class name, for tools that name packets in text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/wire/packet_json.h"

namespace Tazmerin::Tools {

struct PacketType {
    std::string_view Name; // the class name, e.g. "KickPlayerRequest"
    std::string_view FullName;
    std::uint64_t TypeId = 0;
    // The packet's bytes for a JSON object of its properties; throws PacketJsonError.
    std::vector<std::uint8_t> (*EncodeJson)(const Json& properties) = nullptr;
};

// Requests, then responses, each in catalogue order.
std::span<const PacketType> PacketTypes();

// The type with this class name, or nullptr.
const PacketType* FindPacketType(std::string_view name);

// The bytes of the packet of class `typeName` described by `properties`; throws PacketJsonError
// for an unknown type and for properties that do not describe one of its packets.
std::vector<std::uint8_t> EncodePacketJson(std::string_view typeName, const Json& properties);

} // namespace Tazmerin::Tools
