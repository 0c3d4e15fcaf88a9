/*
 * Checks loading of texts, JSON, sprites and audio clips by paths relative to a root folder, with
 * the extension optional. The fixture's loader exists before a test writes its files, so files
 * must be found at load time and not listed in advance. Sprites and clips are shared: loading one
 * again gives the same object. Failures come back as empty or null results, and the tests look in
 * the log for the reason.
 */
#include "engine/services/log.h"
#include "engine/services/resources.h"
#include "support/temp_dir.h"
#include "test_media.h"

#include <gtest/gtest.h>

namespace Tazmerin::Engine {
namespace {

using Tazmerin::Testing::TempDir;

class ResourcesTest : public ::testing::Test {
protected:
    void Put(const std::string& relative, const std::string& contents) const
    {
        TempDir::Write(_root / relative, contents);
    }

    static std::vector<std::string> Names(const std::vector<std::shared_ptr<Sprite>>& sprites)
    {
        std::vector<std::string> names;
        for (const auto& sprite : sprites) {
            names.push_back(sprite->Name());
        }
        return names;
    }

    // _root must be declared before _resources, which takes its path during construction. Members
    // are destroyed in reverse order, so the folder object also outlives the loader.
    TempDir _root;
    Resources _resources{_root.Path()};
};

TEST_F(ResourcesTest, TextsAndDocumentsAreFoundWithoutTheirExtension)
{
    Put("Words/words_blacklist.txt", "kötü,,söz,");
    Put("Sound/GameSound.json", R"({"Sounds": [{"Sound": 0, "Clip": ["Sound/click"]}]})");
    EXPECT_EQ(_resources.LoadText("Words/words_blacklist"), "kötü,,söz,");
    EXPECT_EQ(_resources.LoadText("Words/words_blacklist.txt"), "kötü,,söz,");
    const auto document = _resources.LoadJson("Sound/GameSound");
    ASSERT_TRUE(document);
    EXPECT_EQ((*document)["Sounds"][0]["Clip"][0], "Sound/click");
}

TEST_F(ResourcesTest, MissingBadOrOutsidePathsGiveNoneAndAnError)
{
    Put("Broken.json", "{\"open\": ");
    // At 46 bytes the file is long enough to hold a PNG's size fields, so its first bytes are what
    // rule it out.
    Put("NotAPicture.png", "GIF89a" + std::string(40, 'x'));
    // This file exists one level above the root, so ../outside is refused for leaving the root and
    // not because nothing is there.
    TempDir::Write(_root.Path().parent_path() / "outside.txt", "secret");
    ScopedLogCapture log;
    EXPECT_FALSE(_resources.LoadText("Words/missing"));
    EXPECT_TRUE(log.HasError("not found"));
    EXPECT_FALSE(_resources.LoadJson("Broken"));
    EXPECT_TRUE(log.HasError("not valid JSON"));
    EXPECT_EQ(_resources.LoadSprite("NotAPicture"), nullptr);
    EXPECT_TRUE(log.HasError("not a PNG picture"));
    EXPECT_FALSE(_resources.LoadText("../outside"));
    EXPECT_FALSE(_resources.LoadText("/etc/hostname"));
    EXPECT_TRUE(log.HasError("not a path inside the resources"));
    EXPECT_EQ(_resources.LoadAudioClip("Sound/none"), nullptr);
    EXPECT_TRUE(_resources.LoadSprites("Avatar/None").empty());
}

TEST_F(ResourcesTest, ASpriteKnowsItsSizeAndIsLoadedOnce)
{
    Put("Avatar/Sprites/fox.png", Testing::PngStart(128, 96));
    const auto sprite = _resources.LoadSprite("Avatar/Sprites/fox");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Name(), "fox");
    EXPECT_EQ(sprite->Width(), 128);
    EXPECT_EQ(sprite->Height(), 96);
    EXPECT_EQ(sprite->File(), _root / "Avatar/Sprites/fox.png");
    EXPECT_EQ(_resources.LoadSprite("Avatar/Sprites/fox.png"), sprite); // one texture for all holders
}

TEST_F(ResourcesTest, AFolderOfSpritesIsOrderedByName)
{
    for (const char* name : {"b_owl", "a_fox", "c_cat", "A_upper"}) {
        Put(std::string("Avatar/Sprites/") + name + ".png", Testing::PngStart(8, 8));
    }
    Put("Avatar/Sprites/readme.txt", "not a picture");
    // Names compare by byte, so capitals come before small letters: ignoring case would put a_fox
    // ahead of A_upper. The text file is passed over.
    EXPECT_EQ(Names(_resources.LoadSprites("Avatar/Sprites")),
              (std::vector<std::string>{"A_upper", "a_fox", "b_owl", "c_cat"}));
}

TEST_F(ResourcesTest, AManifestOrdersTheFolder)
{
    for (const char* name : {"owl", "fox", "cat", "unlisted"}) {
        Put(std::string("Avatar/Sprites/") + name + ".png", Testing::PngStart(8, 8));
    }
    // The manifest's order replaces the order by name. Its entries may carry the extension, and a
    // picture it does not list is left out.
    Put("Avatar/Sprites/manifest.json", R"(["owl", "cat.png", "fox"])");
    EXPECT_EQ(Names(_resources.LoadSprites("Avatar/Sprites")), (std::vector<std::string>{"owl", "cat", "fox"}));
}

// Sprites are numbered by position, so a folder with one bad entry must not shift the others.
class BrokenSpriteFolder : public ResourcesTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(BrokenSpriteFolder, LoadsNothing)
{
    Put("Avatar/Sprites/fox.png", Testing::PngStart(8, 8));
    Put("Avatar/Sprites/owl.png", Testing::PngStart(8, 8));
    // For cat.png the numbers show the harm: with a good cat, fox is 1 and owl is 2, but skipping
    // a bad one would make them 0 and 1.
    Put(std::string("Avatar/Sprites/") + GetParam().first, GetParam().second);
    ScopedLogCapture log;
    EXPECT_TRUE(_resources.LoadSprites("Avatar/Sprites").empty());
    EXPECT_FALSE(log.Lines().empty());
}

// The manifest rows are a name without a file, a duplicate, a path that leaves the folder, and an
// object in place of an array.
INSTANTIATE_TEST_SUITE_P(Entries, BrokenSpriteFolder,
                         ::testing::Values(std::pair{"cat.png", "truncated"},
                                           std::pair{"manifest.json", R"(["fox", "missing"])"},
                                           std::pair{"manifest.json", R"(["fox", "fox"])"},
                                           std::pair{"manifest.json", R"(["../fox"])"},
                                           std::pair{"manifest.json", R"({"fox": 1})"}));

TEST(SpriteData, APictureFromMemoryKeepsItsBytesForTheRenderer)
{
    const std::string png = Testing::PngStart(640, 480);
    auto loaded = Sprite::FromPngData("cat", std::vector<unsigned char>(png.begin(), png.end()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value->Size(), (Vector2{640, 480}));
    EXPECT_EQ(loaded.Value->Data().size(), png.size());
    EXPECT_TRUE(loaded.Value->File().empty());
    // A PNG's width ends at byte 20 and its height at byte 24, so this cut leaves the height
    // unreadable.
    EXPECT_FALSE(Sprite::FromPngData("zero", std::vector<unsigned char>(png.begin(), png.begin() + 20)));
    const std::string empty = Testing::PngStart(0, 10);
    // Here the size can be read, but a width of 0 is refused. The message starts with the name
    // passed in.
    EXPECT_EQ(Sprite::FromPngData("empty", {empty.begin(), empty.end()}).Error, "empty: PNG picture with an invalid size");
}

TEST_F(ResourcesTest, AClipIsReadAndShared)
{
    Put("Sound/click.wav", Testing::Wav(1, 8000, 16, 4000));
    const auto clip = _resources.LoadAudioClip("Sound/click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "click");
    // 4000 samples at 8000 per second last 0.5 seconds.
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(_resources.LoadAudioClip("Sound/click"), clip);
}

} // namespace
} // namespace Tazmerin::Engine
