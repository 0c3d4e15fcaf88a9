// A part handed over as required: null stops the program with the part's type and the line that
// handed it over; a real part reads through.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/require.h"

namespace Tazmerin::Engine {
namespace {

struct Parts {
    Required<std::string> Label;
};

TEST(Required, ANullPartStopsTheProgramNamingItsTypeAndWhereItWasHandedOver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string* missing = nullptr;
    EXPECT_DEATH({ [[maybe_unused]] const Parts parts{.Label = missing}; },
                 "missing dependency: .*require_test.cpp:[0-9]+ needs std::.*string");
}

TEST(Required, AGivenPartIsThePartItself)
{
    std::string label = "Round 3";
    const Parts parts{.Label = label};
    EXPECT_EQ(parts.Label.Get(), &label);
    EXPECT_EQ(&*parts.Label, &label);
    EXPECT_EQ(parts.Label->size(), 7u);
}

} // namespace
} // namespace Tazmerin::Engine
