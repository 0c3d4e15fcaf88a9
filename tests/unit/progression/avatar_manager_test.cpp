// The avatar catalogue over the committed pictures, and which avatars a player may choose.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "progression/avatars/avatar_manager.h"
#include "session/player_data.h"
#include "support/temp_dir.h"

namespace Tazmerin::Testing {
namespace {

// Checks how the avatar catalogue is loaded from a manifest, looked up by id or name, and filtered
// for a player. The catalogue is static state shared by the whole process, so the fixture resets
// it before and after a test to keep one test's avatars out of the next. The first tests read the
// committed pictures, while the derived fixtures point the catalogue at a temporary folder and
// write their own manifest before the first lookup triggers loading.
class AvatarCatalogue : public ::testing::Test {
protected:
    void SetUp() override { AvatarManager::Reset(); }
    void TearDown() override { AvatarManager::Reset(); }

    // Keeps the order in which the avatars were returned, so comparing the result checks order and
    // duplicates as well as membership.
    static std::vector<int> AvailableIds(const PlayerData& player)
    {
        std::vector<int> ids;
        for (const Avatar* avatar : AvatarManager::AvailableAvatars(player)) {
            ids.push_back(avatar->Id);
        }
        return ids;
    }
};

TEST_F(AvatarCatalogue, LookupsLoadTheManifestInIdOrder)
{
    // Listing the catalogue loads it too: a popup may list avatars before any was looked up.
    EXPECT_FALSE(AvatarManager::AvailableAvatars(PlayerData{}).empty());
    const auto fox = AvatarManager::GetAvatar(0);
    ASSERT_NE(fox, nullptr);
    EXPECT_EQ(fox->Name(), "fox");
    const auto& avatars = AvatarManager::Avatars();
    ASSERT_GE(avatars.size(), 24u);
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        // An id equals its position in the list, so reordering the manifest would change which
        // avatar a stored id means.
        EXPECT_EQ(avatars[i].Id, static_cast<int>(i));
        EXPECT_EQ(avatars[i].Sprite->Name(), avatars[i].Name);
    }
    EXPECT_EQ(AvatarManager::GetAvatarByName("cat"), AvatarManager::GetAvatar(1));
}

TEST_F(AvatarCatalogue, UnknownIdsAndNamesGiveNone)
{
    EXPECT_EQ(AvatarManager::GetAvatar(-1), nullptr);
    // The size is the first id past the end, for example 24 when ids run from 0 to 23.
    EXPECT_EQ(AvatarManager::GetAvatar(static_cast<int>(AvatarManager::Avatars().size())), nullptr);
    EXPECT_EQ(AvatarManager::GetAvatarByName("Fox"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(AvatarManager::GetAvatarByName(""), nullptr);
}

TEST_F(AvatarCatalogue, ANewPlayerIsOfferedTheSixFreeAvatars)
{
    AvatarManager::LoadAvatars();
    EXPECT_EQ(AvailableIds(PlayerData{}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(AvatarCatalogue, UnlockedNamesJoinInIdOrderAndUnknownOnesAreIgnored)
{
    AvatarManager::LoadAvatars();
    const auto& avatars = AvatarManager::Avatars();
    PlayerData player;
    // The names are given out of order, and the one at 2 is already free. The result lists 2 once
    // and puts 9 before 12.
    player.UnlockedAvatars = {avatars[12].Name, "no-such-avatar", avatars[9].Name, avatars[2].Name};
    EXPECT_EQ(AvailableIds(player), (std::vector<int>{0, 1, 2, 3, 4, 5, 9, 12}));
}

class OwnCatalogue : public AvatarCatalogue {
protected:
    // The base reset must come first, so that Configure acts on an empty catalogue. No manifest is
    // written here; a test can still supply one because loading waits for the first lookup.
    void SetUp() override
    {
        AvatarCatalogue::SetUp();
        std::filesystem::create_directories(root / "avatars");
        for (const char* name : {"fox", "cat"}) {
            std::filesystem::copy_file(Engine::Resources::DefaultRoot() / "avatars" / (std::string(name) + ".png"),
                                       root / "avatars" / (std::string(name) + ".png"));
        }
        AvatarManager::Configure(resources);
    }
    // The temporary stream closes at the end of the statement, so the manifest is complete on disk
    // before a lookup reads it.
    void WriteManifest(const std::string& json) { std::ofstream(root / "avatars" / "manifest.json") << json; }

    // The folder must be declared before the resources that take its path; it is then also
    // destroyed after them.
    Tazmerin::Testing::TempDir root;
    Engine::Resources resources{root.Path()};
};

TEST_F(OwnCatalogue, TheManifestOrderIsTheId)
{
    // Cat comes first here, so fox gets id 1, although it has id 0 in the committed catalogue.
    WriteManifest(R"({"avatars": [{"name": "cat", "file": "cat.png"}, {"name": "fox", "file": "fox.png"}]})");
    ASSERT_NE(AvatarManager::GetAvatarByName("fox"), nullptr);
    EXPECT_EQ(AvatarManager::GetAvatar(1), AvatarManager::GetAvatarByName("fox"));
}

struct BadManifest {
    // Becomes part of the test's name, so it must be unique and free of spaces and punctuation.
    const char* Label;
    const char* Json;
};

// WithParamInterface adds only the parameter, since the fixture already inherits ::testing::Test.
class BrokenCatalogue : public OwnCatalogue, public ::testing::WithParamInterface<BadManifest> {};

TEST_P(BrokenCatalogue, LoadsNothingRatherThanShiftedIds)
{
    WriteManifest(GetParam().Json);
    // One bad entry empties the whole catalogue: in MissingPicture even the valid fox at 0 is
    // gone.
    EXPECT_EQ(AvatarManager::GetAvatar(0), nullptr);
    EXPECT_TRUE(AvatarManager::Avatars().empty());
}

// Apart from owl.png, the pictures named here exist in the folder. PathOutside even leads back to
// the real fox.png, so it is the form of the path that gets refused.
INSTANTIATE_TEST_SUITE_P(
    Manifests, BrokenCatalogue,
    ::testing::Values(
        BadManifest{"MissingPicture", R"({"avatars": [{"name": "fox", "file": "fox.png"}, {"name": "owl", "file": "owl.png"}]})"},
        BadManifest{"RepeatedName", R"({"avatars": [{"name": "fox", "file": "fox.png"}, {"name": "fox", "file": "cat.png"}]})"},
        BadManifest{"PathOutside", R"({"avatars": [{"name": "fox", "file": "../avatars/fox.png"}]})"},
        BadManifest{"NotAList", R"({"avatars": "fox"})"}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
} // namespace Tazmerin::Testing
