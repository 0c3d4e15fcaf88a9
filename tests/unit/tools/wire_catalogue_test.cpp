// Every request and response survives JSON -> bytes -> JSON, with its zero values and with a
// value in every property, and the JSON side agrees byte for byte with the protocol's encoder.
#include <gtest/gtest.h>

#include <functional>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"
#include "support/packet_samples.h"
#include "tools/wire/hex.h"
#include "tools/wire/json_line.h"
#include "tools/wire/message_dissector.h"
#include "tools/wire/packet_types.h"

namespace Tazmerin::Tools {
namespace {

using namespace TazmerinServer::Common;

// Writes the properties of a sample into a JSON object by hand, the way the tool should print
// them.
class SampleJson {
public:
    // Keeps a reference, so the JSON value has to outlive the writer, which fills it in place.
    explicit SampleJson(Json& json) : _json(json) {}

    // Called by Visit for each property. A record becomes a nested object, a sequence of records
    // an array of objects, and anything else is assigned directly.
    template <class Field>
    void operator()(std::string_view name, const Field& field)
    {
        Json& value = _json[std::string(name)];
        if constexpr (WireRecord<Field>) {
            // Set before the visit, so that a record without properties is still an object. The
            // array below is set first for the same reason: an empty sequence has to be [].
            value = Json::object();
            SampleJson inner(value);
            Field::Visit(field, inner);
        } else if constexpr (Testing::RecordSequence<Field>) {
            value = Json::array();
            for (const auto& record : field) {
                // The reference is used up before the next element is added, which may move the
                // array's storage.
                Json& element = value.emplace_back(Json::object());
                SampleJson inner(element);
                Field::value_type::Visit(record, inner);
            }
        } else {
            value = field;
        }
    }

private:
    Json& _json;
};

// Runs two passes over one packet type, first with zero values and then with the sample. In both,
// the codec's bytes are the reference the JSON side has to match.
template <WirePacket P>
void CheckRoundTrip(MessageDissector& dissector)
{
    PacketCodec codec;
    const std::vector<std::uint8_t> zero = codec.Encode(P{});
    // An empty object must give the bytes of a default packet, so a property left out of the JSON
    // means its zero value.
    EXPECT_EQ(ToHex(EncodePacketJson(P::TypeName, Json::object())), ToHex(zero)) << "zero JSON";
    const DissectedMessage zeroDecoded = dissector.Dissect(zero);
    // Stops here on failure, because the next line reads the first packet.
    ASSERT_EQ(zeroDecoded.Packets.size(), 1u);
    Json zeroProperties = zeroDecoded.Packets[0];
    EXPECT_EQ(zeroProperties["type"], std::string(P::TypeName));
    // The encoder takes the type name as its own argument, so the object passed back holds
    // properties only.
    zeroProperties.erase("type");
    EXPECT_EQ(ToHex(EncodePacketJson(P::TypeName, zeroProperties)), ToHex(zero)) << "decoded zero JSON";

    const P sample = Testing::Sample<P>();
    Json expected = Json::object();
    expected["type"] = std::string(P::TypeName);
    Json properties = Json::object();
    // The expected JSON comes from SampleJson and not from the dissector, so a mistake in the tool
    // cannot appear on both sides.
    SampleJson writer(properties);
    P::Visit(sample, writer);
    expected.update(properties);

    const std::vector<std::uint8_t> bytes = codec.Encode(sample);
    EXPECT_EQ(ToHex(EncodePacketJson(P::TypeName, properties)), ToHex(bytes)) << "sample JSON";
    const DissectedMessage decoded = dissector.Dissect(bytes);
    ASSERT_EQ(decoded.Packets.size(), 1u) << decoded.Error;
    EXPECT_EQ(ToJsonLine(decoded.Packets[0]), ToJsonLine(expected));
}

struct CatalogueCase {
    std::string name;
    std::function<void(MessageDissector&)> check;
};

// googletest finds this by name and prints the packet's name for a failed case.
void PrintTo(const CatalogueCase& value, std::ostream* out) { *out << value.name; }

std::vector<CatalogueCase> Catalogue()
{
    std::vector<CatalogueCase> cases;
    // The packet type arrives only as a template argument. Storing the function's address in a
    // std::function drops that type, so one vector can hold the checks of every packet.
    const auto add = [&]<class P>() { cases.push_back({std::string(P::TypeName), &CheckRoundTrip<P>}); };
    AllRequests::ForEach(add);
    AllResponses::ForEach(add);
    return cases;
}

class CatalogueJson : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueJson, RoundTripsThroughBytes)
{
    // Made anew for each case, so nothing carries over from one packet type to another.
    MessageDissector dissector;
    GetParam().check(dissector);
}

// Type names become test names, so they must be unique across requests and responses and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryType, CatalogueJson, ::testing::ValuesIn(Catalogue()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace Tazmerin::Tools
