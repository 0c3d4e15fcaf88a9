// Feeds arbitrary messages to a packet codec set up as the client sets up its own: the three
// records registered, and one handler for every response the client handles. Each handler reads
// every field it receives, so a bad read shows under AddressSanitizer, and then checks what must
// hold for every decoded packet: its strings are valid UTF-8, and encoding it and decoding the
// bytes again gives back the same values. A broken property stops the run with a trap.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

#include "packet_fields.h"
#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"
#include "protocol/utf8.h"
#include "protocol/wire_reader.h"

namespace Tazmerin::Fuzz {
namespace {

namespace Common = TazmerinServer::Common;
namespace Response = TazmerinServer::Common::Packets::Response;

constexpr std::size_t kTypeIdBytes = 8;

// The two defined responses the client leaves unsubscribed.
template <class P>
constexpr bool kClientHandles = !std::is_same_v<P, Response::CountdownCompleteResponse> &&
                                !std::is_same_v<P, Response::PlayerStatResponse>;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_client_decoder: %s\n", what);
    __builtin_trap();
}

void RegisterClientRecords(Common::PacketCodec& codec)
{
    codec.RegisterRecord<Common::Player>();
    codec.RegisterRecord<Common::LobbyInfo>();
    codec.RegisterRecord<Common::LeaderboardData>();
}

// Subscribes `handler(packet)` for every response the client handles.
template <class Handler>
void SubscribeClientResponses(Common::PacketCodec& codec, Handler& handler)
{
    Common::AllResponses::ForEach([&]<class P>() {
        if constexpr (kClientHandles<P>) {
            codec.Subscribe<P>([&handler](const P& packet) { handler(packet); });
        }
    });
}

// What a string property must come back as: itself, or, when its UTF-8 is longer than a receiver
// accepts, the encoder's cut of it at a code point just below that limit.
bool SameText(const std::string& sent, const std::string& back)
{
    constexpr auto kLimit = static_cast<std::size_t>(Common::kMaxStringBytes);
    if (sent.size() <= kLimit) {
        return back == sent;
    }
    return back.size() <= kLimit && back.size() + 3 >= kLimit && sent.starts_with(back);
}

bool SameValues(const FieldValues& sent, const FieldValues& back)
{
    if (sent.size() != back.size()) {
        return false;
    }
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto* sentText = std::get_if<std::string>(&sent[i].Value);
        const auto* backText = std::get_if<std::string>(&back[i].Value);
        const bool same = sentText != nullptr && backText != nullptr ? SameText(*sentText, *backText)
                                                                     : sent[i].Value == back[i].Value;
        if (sent[i].Name != back[i].Name || !same) {
            return false;
        }
    }
    return true;
}

// Decodes the bytes of one encoded packet through a codec of its own and compares the values.
class RoundTripCheck {
public:
    RoundTripCheck() : _codec([](const std::string&) {})
    {
        RegisterClientRecords(_codec);
        SubscribeClientResponses(_codec, *this);
    }

    template <class P>
    void Check(const P& decoded, const FieldValues& fields)
    {
        _expectedTypeId = P::TypeId;
        _expected = &fields;
        _matched = 0;
        const std::vector<std::uint8_t> bytes = _codec.Encode(decoded);
        const Common::DecodeResult result = _codec.Decode(bytes);
        if (result.Status != Common::DecodeStatus::Ok || result.PacketsHandled != 1 || _matched != 1) {
            Fail("a re-encoded packet did not decode as exactly one packet");
        }
    }

    template <class P>
    void operator()(const P& again)
    {
        if (P::TypeId != _expectedTypeId) {
            Fail("a re-encoded packet decoded as another type");
        }
        if (!SameValues(*_expected, FlattenFields(again))) {
            Fail("a re-encoded packet decoded with other values");
        }
        ++_matched;
    }

private:
    Common::PacketCodec _codec;
    std::uint64_t _expectedTypeId = 0;
    const FieldValues* _expected = nullptr;
    int _matched = 0;
};

class ClientDecoder {
public:
    ClientDecoder() : _codec([this](const std::string& line) { OnError(line); })
    {
        RegisterClientRecords(_codec);
        SubscribeClientResponses(_codec, *this);
    }

    void Run(std::span<const std::uint8_t> message)
    {
        const Common::DecodeResult result = _codec.Decode(message);
        CheckResult(result, message.size());
    }

    template <class P>
    void operator()(const P& packet)
    {
        ++_handled;
        const FieldValues fields = FlattenFields(packet);
        for (const FieldValue& field : fields) {
            Touch(field);
        }
        _roundTrip.Check(packet, fields);
    }

private:
    void Touch(const FieldValue& field)
    {
        if (const auto* text = std::get_if<std::string>(&field.Value)) {
            if (Common::SanitizeUtf8(*text) != *text) {
                Fail("a decoded string is not valid UTF-8");
            }
            _sink ^= std::hash<std::string>{}(*text) + text->size();
        } else {
            _sink ^= std::get<std::uint64_t>(field.Value);
        }
    }

    void OnError(const std::string& line)
    {
        if (line.empty()) {
            Fail("the codec reported an empty error line");
        }
        ++_errors;
    }

    void CheckResult(const Common::DecodeResult& result, std::size_t size) const
    {
        // Every packet takes at least its identifier.
        if (result.PacketsHandled > size / kTypeIdBytes) {
            Fail("more packets handled than the message could hold");
        }
        if (result.PacketsHandled != _handled) {
            Fail("the handled count differs from the handlers called");
        }
        if (result.Status == Common::DecodeStatus::Ok) {
            if (_errors != 0 || result.FailedAt != 0 || result.FailedTypeId != 0) {
                Fail("a clean decode reported an error");
            }
            return;
        }
        if (_errors != 1 || result.FailedAt >= size) {
            Fail("a failed decode did not report exactly one error inside the message");
        }
        const bool identifierFits = result.FailedAt + kTypeIdBytes <= size;
        if (!identifierFits) {
            if (result.Status != Common::DecodeStatus::Truncated || result.FailedTypeId != 0) {
                Fail("a message cut inside an identifier reported something else or an identifier");
            }
            return;
        }
        if (_codec.IsSubscribed(result.FailedTypeId) != (result.Status != Common::DecodeStatus::UndefinedPacket)) {
            Fail("the failed packet's identifier does not match the reported status");
        }
        if (result.Status == Common::DecodeStatus::UnregisteredRecord) {
            Fail("a record kind the client registers was reported unregistered");
        }
    }

    Common::PacketCodec _codec;
    RoundTripCheck _roundTrip;
    std::size_t _handled = 0;
    int _errors = 0;
    std::uint64_t _sink = 0;
};

} // namespace
} // namespace Tazmerin::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fresh codec per input keeps every finding reproducible from its input alone; packets of
    // one type inside a message still exercise the reuse of the decoded objects.
    Tazmerin::Fuzz::ClientDecoder decoder;
    decoder.Run({data, size});
    return 0;
}
