// The roulette's boxes read from the box file: the committed file gives the server's boxes, and
// entries the client cannot place are left out without losing the others.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/resources.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/roulette/wheel_of_fortune_box_scriptable.h"
#include "support/temp_dir.h"

namespace {

// Checks how roulette boxes are read from avatars/boxes.json, both the committed file and
// documents written by a test. Boxes name their avatars, and those names are matched against the
// shared avatar catalogue, so the fixture loads the catalogue before a box file is read and resets
// it afterwards. A bad entry costs only itself, whereas an unusable document gives an empty list.
class BoxFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        AvatarManager::Reset();
        AvatarManager::LoadAvatars();
    }
    void TearDown() override { AvatarManager::Reset(); }

    // Replaces the previous document, so a test may call this repeatedly; the boxes are returned
    // by value and the local resources end with the call.
    std::vector<WheelOfFortuneBoxScriptable> Read(const std::string& document)
    {
        std::filesystem::create_directories(folder.Path() / "avatars");
        std::ofstream(folder.Path() / "avatars" / "boxes.json") << document;
        Tazmerin::Engine::Resources resources(folder.Path());
        return WheelOfFortuneBoxes::Load(resources);
    }

    Tazmerin::Testing::TempDir folder;
};

TEST_F(BoxFile, TheCommittedFileGivesEveryBoxWithItsIconPriceAndAvatars)
{
    Tazmerin::Engine::Resources resources;
    const auto boxes = WheelOfFortuneBoxes::Load(resources);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].Id, 1);
    EXPECT_EQ(boxes[0].Price, 15);
    EXPECT_NE(boxes[0].Icon, nullptr);
    ASSERT_EQ(boxes[0].BoxContainer.size(), 8u);
    EXPECT_EQ(boxes[0].BoxContainer[0].Name, "pig");
    // The box shares the catalogue's own picture instead of loading a second copy.
    EXPECT_EQ(boxes[0].BoxContainer[0].Sprite, AvatarManager::GetAvatarByName("pig"));
    for (const auto& box : boxes) {
        EXPECT_FALSE(box.BoxContainer.empty()) << box.Name;
    }
}

TEST_F(BoxFile, EntriesThatCannotBePlacedAreLeftOut)
{
    // Only ids 5 and 6 survive. The first box 5 stays although its name is a number and its icon
    // path leaves the folder: those become an empty name and no icon, and of its avatars only
    // "dog" remains. The second box 5 is dropped, so the price stays 10. Box 6 shows that a zero
    // price and a missing avatar list are accepted.
    const auto boxes = Read(R"({"boxes": [
        {"name": "no id", "price": 5, "avatars": ["pig"]},
        {"id": "seven", "price": 5, "avatars": ["pig"]},
        {"id": 4, "price": -1, "avatars": ["pig"]},
        {"id": 70000, "price": 5, "avatars": ["pig"]},
        {"id": 5, "price": 10, "name": 12, "icon": "../../etc/passwd", "avatars": ["griffin", "dog", 3]},
        {"id": 5, "price": 20, "avatars": ["cow"]},
        "not a box",
        {"id": 6, "price": 0}
    ]})");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Id, 5);
    EXPECT_EQ(boxes[0].Price, 10);
    EXPECT_EQ(boxes[0].Name, "");
    EXPECT_EQ(boxes[0].Icon, nullptr);
    ASSERT_EQ(boxes[0].BoxContainer.size(), 1u);
    EXPECT_EQ(boxes[0].BoxContainer[0].Name, "dog");
    EXPECT_EQ(boxes[1].Id, 6);
    EXPECT_TRUE(boxes[1].BoxContainer.empty());
}

TEST_F(BoxFile, AMissingOrShapelessFileGivesNoBoxes)
{
    // This case must run before Read, which creates the file.
    Tazmerin::Engine::Resources resources(folder.Path());
    EXPECT_TRUE(WheelOfFortuneBoxes::Load(resources).empty());
    // Valid JSON, but "boxes" is an object instead of a list; the next document is not even
    // complete JSON.
    EXPECT_TRUE(Read(R"({"boxes": {"id": 1}})").empty());
    EXPECT_TRUE(Read("[1, 2").empty());
}

} // namespace
