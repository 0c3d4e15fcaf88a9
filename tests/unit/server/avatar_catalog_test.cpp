// The avatar catalogue read from the shared files, who may show which avatar, and the draw from
// a box, which prefers avatars the player does not own yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "server/accounts/avatar_catalog.h"

namespace {

using namespace Tazmerin::Server;

// The number in each name is also its id once the list is a catalogue: Names(10) gives avatar0 to
// avatar9 with ids 0 to 9.
std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index) {
        names.push_back("avatar" + std::to_string(index));
    }
    return names;
}

TEST(AvatarCatalog, ReadsTheSharedManifestAndBoxes)
{
    // These are the real asset files, so changing the first avatar or the price of box 1 there
    // fails this test.
    const AvatarCatalog catalog = AvatarCatalog::Load(std::filesystem::path(TAZMERIN_SOURCE_DIR) / "assets");
    ASSERT_NE(catalog.NameOf(0), nullptr);
    EXPECT_EQ(*catalog.NameOf(0), "fox");
    const AvatarBox* farm = catalog.FindBox(1);
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->Price, 15);
    EXPECT_EQ(catalog.FindBox(99), nullptr);
}

TEST(AvatarCatalog, TheFirstSixAreFreeAndTheOthersNeedUnlocking)
{
    const AvatarCatalog catalog(Names(10), {});
    for (int id = 0; id < AvatarCatalog::kFreeAvatars; ++id) {
        EXPECT_TRUE(catalog.IsAvailable(id, {})) << id;
    }
    // Id 6 is the first past the free ids 0 to 5, so it needs its name among the owned ones.
    EXPECT_FALSE(catalog.IsAvailable(6, {}));
    EXPECT_TRUE(catalog.IsAvailable(9, {"avatar9"}));
    EXPECT_FALSE(catalog.IsAvailable(8, {"avatar9"}));
    // Owning a matching name is no help outside the list: ten names end at id 9.
    EXPECT_FALSE(catalog.IsAvailable(10, {"avatar10"}));
    EXPECT_FALSE(catalog.IsAvailable(-1, {}));
    EXPECT_EQ(catalog.LockedNames(), (std::vector<std::string>{"avatar6", "avatar7", "avatar8", "avatar9"}));
}

TEST(AvatarCatalog, RefusesBoxesThatNameUnknownAvatars)
{
    // Eight names end at avatar7, so only "dragon" is unknown; one bad entry is enough to refuse
    // the whole catalogue.
    EXPECT_THROW(AvatarCatalog(Names(8), {{1, "Box", 10, {"avatar7", "dragon"}}}), CatalogError);
    // Each box would pass alone; the shared id 1 is the error, since FindBox could not tell them
    // apart.
    EXPECT_THROW(AvatarCatalog(Names(8), {{1, "A", 10, {"avatar7"}}, {1, "B", 10, {"avatar6"}}}), CatalogError);
    // Ownership is recorded by name, so the "a" at ids 0 and 5 would be ambiguous.
    EXPECT_THROW(AvatarCatalog({"a", "b", "c", "d", "e", "a"}, {}), CatalogError);
}

TEST(AvatarDraw, GivesTheOnlyAvatarNotOwnedYet)
{
    const std::vector<std::string> box = {"pig", "cow", "bee", "dog"};
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        std::mt19937 random(seed);
        EXPECT_EQ(DrawUnowned(box, {"pig", "bee", "dog"}, random), "cow") << seed;
    }
}

TEST(AvatarDraw, DrawsAmongTheNotOwnedOnes)
{
    const std::vector<std::string> box = {"pig", "cow", "bee", "dog"};
    std::set<std::string> drawn;
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        drawn.insert(*DrawUnowned(box, {"pig"}, random));
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"cow", "bee", "dog"}));
}

TEST(AvatarDraw, AFullyOwnedBoxGivesNothingRatherThanADuplicate)
{
    std::mt19937 random(1);
    EXPECT_EQ(DrawUnowned({"pig", "cow"}, {"cow", "pig", "owl"}, random), std::nullopt);
    EXPECT_EQ(DrawUnowned({}, {}, random), std::nullopt);
}

} // namespace
