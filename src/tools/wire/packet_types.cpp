/*
 * Turns a packet's class name and JSON properties into its wire bytes. The first lookup builds a
 * table from the request and response lists, pairing each type's names and id with a pointer to
 * its own instantiation of the encoder template. Later lookups scan that same table, and encoding
 * calls through the pointer of the entry found.
 */
#include "tools/wire/packet_types.h"

#include <stdexcept>
#include <string>

#include "protocol/packet_catalog.h"

namespace Tazmerin::Tools {

namespace {

using namespace TazmerinServer::Common;

template <WirePacket P>
std::vector<std::uint8_t> EncodeAs(const Json& properties)
{
    const P packet = PacketFromJson<P>(properties);
    // WritePacket receives only a pointer, with no length, so the buffer must already have the
    // full encoded size.
    std::vector<std::uint8_t> bytes(EncodedSize(packet));
    WritePacket(bytes.data(), packet);
    return bytes;
}

template <class List>
void AppendTypes(std::vector<PacketType>& types)
{
    List::ForEach([&]<class P>() {
        types.push_back(PacketType{P::TypeName, P::FullName, P::TypeId, &EncodeAs<P>});
    });
}

std::vector<PacketType> BuildTypes()
{
    std::vector<PacketType> types;
    AppendTypes<AllRequests>(types);
    AppendTypes<AllResponses>(types);
    for (std::size_t i = 0; i < types.size(); ++i) {
        for (std::size_t j = i + 1; j < types.size(); ++j) {
            // Each pair is compared once across both lists, so a request and a response cannot
            // share a name either.
            if (types[i].Name == types[j].Name) {
                // Lookup by class name would be ambiguous; the catalogue must never allow it.
                throw std::logic_error("two packet types named " + std::string(types[i].Name));
            }
        }
    }
    return types;
}

} // namespace

std::span<const PacketType> PacketTypes()
{
    // Built on first use and kept until exit, so pointers from FindPacketType stay valid.
    static const std::vector<PacketType> types = BuildTypes();
    return types;
}

const PacketType* FindPacketType(std::string_view name)
{
    for (const PacketType& type : PacketTypes()) {
        if (type.Name == name) {
            return &type;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> EncodePacketJson(std::string_view typeName, const Json& properties)
{
    const PacketType* type = FindPacketType(typeName);
    if (type == nullptr) {
        // dump quotes and escapes the name, and the replace handler keeps invalid UTF-8 in it from
        // throwing a different exception here.
        throw PacketJsonError("unknown packet type " + Json(std::string(typeName)).dump(-1, ' ', false,
                                                                                          Json::error_handler_t::replace) +
                              "; give the class name of a request or response, such as KickPlayerRequest");
    }
    return type->EncodeJson(properties);
}

} // namespace Tazmerin::Tools
