// Encodes outgoing packets and dispatches incoming messages to one handler per packet type.
// Each subscribed type has one object that every packet of that type is decoded into, so a
// handler that keeps any part of it beyond the call copies it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "protocol/field_codec.h"
#include "protocol/packet_traits.h"
#include "protocol/record_registry.h"

namespace TazmerinServer::Common {

struct DecodeResult {
    DecodeStatus Status = DecodeStatus::Ok;
    std::size_t PacketsHandled = 0;
    // Where the packet that stopped decoding starts, and its identifier (when one was read).
    std::size_t FailedAt = 0;
    std::uint64_t FailedTypeId = 0;
};

class PacketCodec {
public:
    using ErrorSink = std::function<void(const std::string&)>;

    // Errors (undefined packets, truncated messages) go to `onError`; by default to stderr.
    explicit PacketCodec(ErrorSink onError = {});

    template <WireRecord R>
    void RegisterRecord(std::function<R()> factory = [] { return R{}; })
    {
        _records.Register<R>(std::move(factory));
    }

    // Subscribes the one handler of a packet type and creates its reusable object; a second
    // subscription to the same type replaces the first.
    template <WirePacket P>
    void Subscribe(std::function<void(const P&)> handler)
    {
        Store(P::TypeId, std::make_unique<TypedHandler<P>>(std::move(handler)));
    }

    bool IsSubscribed(std::uint64_t typeId) const { return Find(typeId) != nullptr; }

    // The bytes of one packet (its identifier and its properties) in the codec's own buffer,
    // which is reused: the view holds until the next packet is encoded. The send paths hand it
    // to the transport, which copies it into its own message.
    template <WirePacket P>
    std::span<const std::uint8_t> EncodeView(const P& packet)
    {
        _buffer.Clear();
        return EncodePacket(_buffer, packet);
    }

    // The same bytes as a vector of their own.
    template <WirePacket P>
    std::vector<std::uint8_t> Encode(const P& packet)
    {
        const auto bytes = EncodeView(packet);
        return {bytes.begin(), bytes.end()};
    }

    // Decodes every packet of a message in order and calls each one's handler.
    //
    // A message that ends inside a packet (fewer than 8 bytes left for an identifier, or
    // properties that run past the end) is malformed: that packet's handler is not called, the
    // error is logged, and nothing after it exists to be read. Its reusable object may hold a
    // mix of old and new values until the next whole packet of its type overwrites every field.
    DecodeResult Decode(std::span<const std::uint8_t> message);

private:
    static constexpr std::uint64_t kNoGeneration = ~std::uint64_t{0};

    struct Handler {
        virtual ~Handler() = default;
        virtual DecodeStatus DecodeAndHandle(WireReader& reader, const RecordRegistry& records) = 0;
        virtual std::string_view TypeName() const = 0;
    };

    template <WirePacket P>
    struct TypedHandler final : Handler {
        explicit TypedHandler(std::function<void(const P&)> handler) : Callback(std::move(handler)) {}

        DecodeStatus DecodeAndHandle(WireReader& reader, const RecordRegistry& records) override
        {
            // Only the handler reaches the object, and only to read it, so its records change
            // only here. A whole packet leaves every record made or set by the kinds of this
            // generation; one cut short may not have reached them all, and the next packet
            // sets them again.
            const std::uint64_t generation = records.Generation();
            const DecodeStatus status = DecodePacketBody(reader, records, Object, ReadWith == generation);
            if (status != DecodeStatus::Ok) {
                return status;
            }
            ReadWith = generation;
            if (Callback) {
                Callback(Object);
            }
            return status;
        }

        std::string_view TypeName() const override { return P::TypeName; }

        std::function<void(const P&)> Callback;
        P Object{};
        // The record generation of the last whole packet read into Object; none at first,
        // since the object's own records were not made by a factory.
        std::uint64_t ReadWith = kNoGeneration;
    };

    struct Subscription {
        std::uint64_t TypeId = 0;
        std::unique_ptr<Handler> Target;
    };

    void Store(std::uint64_t typeId, std::unique_ptr<Handler> handler);
    Handler* Find(std::uint64_t typeId) const;
    void ReportError(const DecodeResult& result, std::size_t messageSize, std::string_view typeName) const;

    WireBuffer _buffer{64};
    RecordRegistry _records;
    // Sorted by identifier: a few compares find a handler sooner than hashing into a bucket,
    // which costs a 64-bit division for every packet received.
    std::vector<Subscription> _handlers;
    // Handlers replaced while a message is being decoded (a handler may replace its own
    // subscription), kept alive until the outermost Decode returns.
    std::vector<std::unique_ptr<Handler>> _retired;
    int _decodeDepth = 0;
    ErrorSink _onError;
};

} // namespace TazmerinServer::Common
