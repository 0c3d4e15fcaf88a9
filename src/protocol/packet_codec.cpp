/*
 * Splits a message into packets and hands each to the handler subscribed to its identifier. Store
 * keeps the subscriptions sorted by identifier, and Find relies on that order for its binary
 * search. Decode alternates between reading an identifier and letting the handler read the
 * properties from the same reader, which leaves it at the next packet. The first failure is
 * reported and ends the message, but packets before it have already been handled.
 */
#include "protocol/packet_codec.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace TazmerinServer::Common {

namespace {

// Where a subscription to `typeId` is, or would go, in the sorted table.
template <class Subscriptions>
auto Locate(Subscriptions& handlers, std::uint64_t typeId)
{
    // Gives the first entry not below `typeId`, so callers must still compare: with 10, 20 and 30
    // stored, 25 lands on 30 and 40 on the end.
    return std::lower_bound(handlers.begin(), handlers.end(), typeId,
                            [](const auto& entry, std::uint64_t id) { return entry.TypeId < id; });
}

} // namespace

PacketCodec::PacketCodec(ErrorSink onError) : _onError(std::move(onError))
{
    // ReportError calls the sink without testing it, so an empty one is replaced here.
    if (!_onError) {
        _onError = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    }
}

DecodeResult PacketCodec::Decode(std::span<const std::uint8_t> message)
{
    // While this runs, a replaced handler is retired rather than destroyed: the one running
    // may be it.
    struct DecodeScope {
        explicit DecodeScope(PacketCodec& codec) : Codec(codec) { ++Codec._decodeDepth; }
        ~DecodeScope()
        {
            // A handler may call Decode again; only the outermost call frees the retired handlers,
            // since an outer one may still be running. The destructor does this on every way out.
            if (--Codec._decodeDepth == 0) {
                Codec._retired.clear();
            }
        }
        PacketCodec& Codec;
    } scope(*this);

    DecodeResult result;
    WireReader reader(message);
    while (!reader.AtEnd()) {
        result.FailedAt = reader.Position();
        // Cleared first: a message cut inside this identifier must not report the previous one.
        result.FailedTypeId = 0;
        std::uint64_t typeId = 0;
        if (!reader.TypeId(typeId)) {
            result.Status = DecodeStatus::Truncated;
            ReportError(result, message.size(), {});
            return result;
        }
        result.FailedTypeId = typeId;
        Handler* const handler = Find(typeId);
        // Packets carry no length, so an unknown one cannot be skipped to reach the next.
        if (handler == nullptr) {
            result.Status = DecodeStatus::UndefinedPacket;
            ReportError(result, message.size(), {});
            return result;
        }
        const DecodeStatus status = handler->DecodeAndHandle(reader, _records);
        if (status != DecodeStatus::Ok) {
            result.Status = status;
            ReportError(result, message.size(), handler->TypeName());
            return result;
        }
        ++result.PacketsHandled;
    }
    // The loop leaves the last packet's start and identifier here, which would look like a
    // failure.
    result.FailedAt = 0;
    result.FailedTypeId = 0;
    return result;
}

void PacketCodec::Store(std::uint64_t typeId, std::unique_ptr<Handler> handler)
{
    const auto at = Locate(_handlers, typeId);
    if (at == _handlers.end() || at->TypeId != typeId) {
        // Inserting at the located place keeps the table sorted. Handlers are held by pointer, so
        // one that is running stays where it is.
        _handlers.insert(at, Subscription{typeId, std::move(handler)});
        return;
    }
    // Must come before the assignment below, which would destroy the old handler.
    if (_decodeDepth > 0) {
        _retired.push_back(std::move(at->Target));
    }
    at->Target = std::move(handler);
}

PacketCodec::Handler* PacketCodec::Find(std::uint64_t typeId) const
{
    const auto at = Locate(_handlers, typeId);
    return at != _handlers.end() && at->TypeId == typeId ? at->Target.get() : nullptr;
}

void PacketCodec::ReportError(const DecodeResult& result, std::size_t messageSize, std::string_view typeName) const
{
    switch (result.Status) {
    case DecodeStatus::UndefinedPacket:
        _onError("PacketCodec: undefined packet " + std::to_string(result.FailedTypeId) + " at byte " +
                 std::to_string(result.FailedAt) + " of " + std::to_string(messageSize) +
                 "; the rest of the message is dropped");
        break;
    case DecodeStatus::Truncated:
        // An empty name means that no handler was reached. If a 12-byte packet is followed by 3
        // bytes, the 8-byte identifier is cut and byte 12 is reported.
        if (typeName.empty()) {
            _onError("PacketCodec: message of " + std::to_string(messageSize) +
                     " bytes ends inside a packet identifier at byte " + std::to_string(result.FailedAt));
        } else {
            _onError("PacketCodec: " + std::string(typeName) + " at byte " + std::to_string(result.FailedAt) +
                     " runs past the end of its " + std::to_string(messageSize) + "-byte message; dropped");
        }
        break;
    case DecodeStatus::UnregisteredRecord:
        _onError("PacketCodec: " + std::string(typeName) + " at byte " + std::to_string(result.FailedAt) +
                 " holds a record kind that is not registered; dropped");
        break;
    case DecodeStatus::Ok:
        break;
    }
}

} // namespace TazmerinServer::Common
