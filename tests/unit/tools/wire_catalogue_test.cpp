// Every request and response survives JSON -> bytes -> JSON, with its zero values and with a
// value in every property, and the JSON side agrees byte for byte with the protocol's encoder.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"
#include "tools/wire/hex.h"
#include "tools/wire/json_line.h"
#include "tools/wire/message_dissector.h"
#include "tools/wire/packet_types.h"

namespace Tazmerin::Tools {
namespace {

using namespace TazmerinServer::Common;

// Puts a distinct, non-zero value into every property of a packet and the same value, written
// by hand, into a JSON object.
class SampleFiller {
public:
    // The counter is held by reference so that fillers for nested records continue the same
    // numbering. With a counter of their own they would repeat the outer values, and swapped
    // properties could go unnoticed.
    SampleFiller(Json& json, int& counter) : _json(json), _counter(counter) {}

    // Visit calls this for each property with its wire name. The type of the field picks the
    // branch at compile time, and what matches none of the named types is taken to be a list of
    // records.
    template <class Field>
    void operator()(std::string_view name, Field& field)
    {
        const int n = ++_counter;
        Json& value = _json[std::string(name)];
        if constexpr (std::is_same_v<Field, bool>) {
            field = true;
            value = true;
        } else if constexpr (std::is_same_v<Field, std::uint8_t>) {
            // The value stays within 200 to 249: it fits a byte, yet lies above 127, where reading
            // it as a signed byte would turn it negative.
            field = static_cast<std::uint8_t>(200 + n % 50);
            value = 200 + n % 50;
        } else if constexpr (std::is_same_v<Field, std::int16_t>) {
            // Negative values show whether the sign survives the two-byte form.
            field = static_cast<std::int16_t>(-1000 - n);
            value = -1000 - n;
        } else if constexpr (std::is_same_v<Field, std::int32_t>) {
            field = 100000 + n;
            value = 100000 + n;
        } else if constexpr (std::is_same_v<Field, float>) {
            // A quarter is exact in binary, so the float and the double in the JSON are the same
            // number and print alike.
            field = static_cast<float>(n) + 0.25f;
            value = n + 0.25;
        } else if constexpr (std::is_same_v<Field, std::string>) {
            // The text has a letter of two bytes, which separates byte counts from character
            // counts, and a quote, which JSON has to escape.
            field = "ğ\"" + std::to_string(n);
            value = field;
        } else if constexpr (std::is_same_v<Field, IntArray>) {
            field = {n, -n};
            value = Json::array({n, -n});
        } else if constexpr (WireRecord<Field>) {
            value = Json::object();
            SampleFiller inner(value, _counter);
            Field::Visit(field, inner);
        } else {
            value = Json::array();
            // Two records with different numbers show that the count and the order are kept.
            for (int i = 0; i < 2; ++i) {
                typename Field::value_type record{};
                // The reference is valid until the array grows again, so the inner filler has to
                // finish before the next round.
                Json& element = value.emplace_back(Json::object());
                SampleFiller inner(element, _counter);
                Field::value_type::Visit(record, inner);
                field.push_back(record);
            }
        }
    }

private:
    Json& _json;
    int& _counter;
};

// Takes one packet type through both directions, first with default values and then with the
// filled sample. The codec's bytes are the yardstick for the JSON encoder in each case.
template <WirePacket P>
void CheckRoundTrip(MessageDissector& dissector)
{
    PacketCodec codec;
    const std::vector<std::uint8_t> zero = codec.Encode(P{});
    // An empty object must encode like a default packet, so properties left out of the JSON count
    // as zero values.
    EXPECT_EQ(ToHex(EncodePacketJson(P::TypeName, Json::object())), ToHex(zero)) << "zero JSON";
    const DissectedMessage zeroDecoded = dissector.Dissect(zero);
    ASSERT_EQ(zeroDecoded.Packets.size(), 1u);
    Json zeroProperties = zeroDecoded.Packets[0];
    EXPECT_EQ(zeroProperties["type"], std::string(P::TypeName));
    // The dissector adds the type to the properties, while the encoder takes it as a separate
    // argument.
    zeroProperties.erase("type");
    EXPECT_EQ(ToHex(EncodePacketJson(P::TypeName, zeroProperties)), ToHex(zero)) << "decoded zero JSON";

    P sample{};
    Json expected = Json::object();
    expected["type"] = std::string(P::TypeName);
    Json properties = Json::object();
    int counter = 0;
    SampleFiller filler(properties, counter);
    // One pass fills the packet and the JSON side by side, so both hold the same values before
    // either is encoded.
    P::Visit(sample, filler);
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

void PrintTo(const CatalogueCase& value, std::ostream* out) { *out << value.name; }

std::vector<CatalogueCase> Catalogue()
{
    std::vector<CatalogueCase> cases;
    // ForEach supplies each packet type as a template argument. Storing the matching instance of
    // the check as a function lets types of different shape share one table.
    const auto add = [&]<class P>() { cases.push_back({std::string(P::TypeName), &CheckRoundTrip<P>}); };
    AllRequests::ForEach(add);
    AllResponses::ForEach(add);
    return cases;
}

class CatalogueJson : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueJson, RoundTripsThroughBytes)
{
    // Each test has its own dissector, so one packet type cannot affect the result of another.
    MessageDissector dissector;
    GetParam().check(dissector);
}

// The packet name becomes the test name, which GoogleTest requires to be unique and made of plain
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryType, CatalogueJson, ::testing::ValuesIn(Catalogue()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace Tazmerin::Tools
