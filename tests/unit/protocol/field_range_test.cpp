// The ranges the packets' properties are declared with: a property at either end of its range
// passes, one step beyond it is named, and a property without a range is never named.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "protocol/requests.h"
#include "protocol/responses.h"

namespace TazmerinServer::Common {
namespace {

namespace Request = Packets::Request;
namespace Response = Packets::Response;

// The check is held as a function because the packets are of different types and one table has to
// hold them all. An empty expected name means that every property is within its range.
struct RangeCase {
    const char* name;
    std::function<std::string_view()> outOfRange;
    std::string_view expected;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const RangeCase& value, std::ostream* out) { *out << value.name; }

// The caller names the packet type and the change is deduced. Each call of the result builds a
// default packet, applies the change and asks for the first property out of range. The packet is
// gone when the view is returned, so the view must refer to a name that outlives it.
template <class Packet, class Change>
std::function<std::string_view()> With(Change change)
{
    return [change] {
        Packet packet{};
        change(packet);
        return packet.FieldOutOfRange();
    };
}

class FieldRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FieldRanges, NameTheFirstPropertyOutsideItsRange) { EXPECT_EQ(GetParam().outOfRange(), GetParam().expected); }

// Most ranges are tested as a pair, the last value that passes and the first that is named: game
// type 1 and 2, or a code of 49 and 50 letters. A default packet is not always within its ranges,
// since a cheat code request with nothing set is named for its empty Code.
INSTANTIATE_TEST_SUITE_P(
    Packets, FieldRanges,
    ::testing::Values(
        RangeCase{"DefaultRoomIsWithin", With<Request::CreateRoomRequest>([](auto&) {}), ""},
        RangeCase{"LetterWheelIsTheLastGameType",
                  With<Request::CreateRoomRequest>([](auto& p) { p.GameType = 1; }), ""},
        RangeCase{"NoThirdGameType", With<Request::CreateRoomRequest>([](auto& p) { p.GameType = 2; }), "GameType"},
        RangeCase{"NotStartableIsTheLastMode", With<Request::CreateRoomRequest>([](auto& p) { p.GameMode = 3; }), ""},
        RangeCase{"NoFifthMode", With<Request::CreateRoomRequest>([](auto& p) { p.GameMode = 4; }), "GameMode"},
        RangeCase{"SpanishIsTheLastLanguage",
                  With<Request::ChangeRoomSettingRequest>([](auto& p) { p.Language = 4; }), ""},
        RangeCase{"NoSixthLanguage", With<Request::ChangeRoomSettingRequest>([](auto& p) { p.Language = 5; }),
                  "Language"},
        RangeCase{"FastIsTheLastSpeed", With<Request::ChangeRoomSettingRequest>([](auto& p) { p.Speed = 2; }), ""},
        RangeCase{"NoFourthSpeed", With<Request::ChangeRoomSettingRequest>([](auto& p) { p.Speed = 3; }), "Speed"},
        RangeCase{"TheFirstOfTwoIsNamed", With<Request::CreateRoomRequest>([](auto& p) {
                      // GameSpeed is set first and GameMode is still the one named, so the order
                      // of the check decides and not the order of assignment.
                      p.GameSpeed = 9;
                      p.GameMode = 9;
                  }),
                  "GameMode"},
        RangeCase{"AFullChatLine",
                  With<Request::ChatMessageRequest>([](auto& p) { p.Message = std::string(100, 'w'); }), ""},
        RangeCase{"AChatLineTooLong",
                  With<Request::ChatMessageRequest>([](auto& p) { p.Message = std::string(101, 'w'); }), "Message"},
        RangeCase{"FiftyAstralLettersFillAChatLine", With<Response::ChatMessageResponse>([](auto& p) {
                      // Each letter is one code point of four bytes and two UTF-16 units, so the
                      // text has 50 code points, 100 units and 200 bytes. It passes because length
                      // is not counted in bytes.
                      for (int i = 0; i < 50; ++i) p.Message += "\xF0\x9F\x92\xA3";
                  }),
                  ""},
        RangeCase{"AnEmptyCode", With<Request::CheatCodeRequest>([](auto&) {}), "Code"},
        RangeCase{"ALongestCode", With<Request::CheatCodeRequest>([](auto& p) { p.Code = std::string(49, 'C'); }), ""},
        RangeCase{"ACodeTooLong", With<Request::CheatCodeRequest>([](auto& p) { p.Code = std::string(50, 'C'); }),
                  "Code"},
        RangeCase{"AShortName", With<Request::RegisterRequest>([](auto& p) { p.UserName = "abc"; }), ""},
        RangeCase{"ANameTooShort", With<Request::RegisterRequest>([](auto& p) { p.UserName = "ab"; }), "UserName"},
        RangeCase{"ADisplayNameTooLong",
                  With<Request::UpdateDisplayNameRequest>([](auto& p) { p.DisplayName = std::string(21, 'n'); }),
                  "DisplayName"},
        RangeCase{"WrongLengthIsTheLastVerdict",
                  With<Response::SubmitWordResponse>([](auto& p) { p.FailType = 3; }), ""},
        RangeCase{"NoFifthVerdict", With<Response::SubmitWordResponse>([](auto& p) { p.FailType = 4; }), "FailType"},
        RangeCase{"APropertyWithoutRange",
                  With<Response::TurnChangedResponse>([](auto& p) {
                      // Both values are negative, which shows that a property without a range is
                      // passed over whatever it holds.
                      p.Timer = -5;
                      p.Round = -1;
                  }),
                  ""}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace TazmerinServer::Common
