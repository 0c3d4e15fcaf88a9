// Every member of a packet is one of its wire properties: a member declared beside the field list
// instead of in it would never be sent, and the round trip of the declared ones cannot see it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/packet_catalog.h"

namespace TazmerinServer::Common {
namespace {

// Converts to any member type, so that `T{AnyMember{}, ...}` compiles for as many of them as an
// aggregate has members.
struct AnyMember {
    template <class T>
    operator T() const;
};

template <class T, class... Members>
constexpr std::size_t MemberCount()
{
    if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
        return MemberCount<T, Members..., AnyMember>();
    } else {
        return sizeof...(Members);
    }
}

struct PropertyCounter {
    template <class Field>
    void operator()(std::string_view, const Field&)
    {
        ++Count;
    }

    std::size_t Count = 0;
};

template <class T>
std::size_t PropertyCount()
{
    const T value{};
    PropertyCounter counter;
    T::Visit(value, counter);
    return counter.Count;
}

struct MemberCase {
    std::string_view TypeName;
    std::size_t Members;
    std::size_t Properties;
};

void PrintTo(const MemberCase& value, std::ostream* out) { *out << value.TypeName; }

// Player is left out: it also holds the client's per-match state, which never travels.
std::vector<MemberCase> Declarations()
{
    std::vector<MemberCase> cases;
    const auto add = [&]<class T>() { cases.push_back({T::TypeName, MemberCount<T>(), PropertyCount<T>()}); };
    AllRequests::ForEach(add);
    AllResponses::ForEach(add);
    add.template operator()<LobbyInfo>();
    add.template operator()<LeaderboardData>();
    return cases;
}

class FieldDeclaration : public ::testing::TestWithParam<MemberCase> {};

TEST_P(FieldDeclaration, EveryMemberIsAWireProperty)
{
    EXPECT_EQ(GetParam().Members, GetParam().Properties);
}

INSTANTIATE_TEST_SUITE_P(EveryType, FieldDeclaration, ::testing::ValuesIn(Declarations()),
                         [](const auto& info) { return std::string(info.param.TypeName); });

} // namespace
} // namespace TazmerinServer::Common
