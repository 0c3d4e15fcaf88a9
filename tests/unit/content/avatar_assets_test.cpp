// The committed avatar pictures and roulette boxes: the manifest that fixes the avatar ids,
// the pictures it names, and boxes that can give only real avatars that are not free anyway.
#include "asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tazmerin::Testing {
namespace {

// Checks the committed avatar manifest, its pictures and the boxes against each other. The fixture
// loads both JSON files before each test and turns the manifest into parallel lists of names and
// files, where an avatar's position is its id. Boxes refer to avatars by name, so the tests go
// through those lists to tell a real avatar from an unknown one and a free one from one to be won.
// Pictures are judged from the PNG header and compared by their raw bytes, without decoding the
// image.
constexpr int kFreeAvatars = 6;  // ids 0 to 5 belong to every player

struct PngHeader {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
};

// Reads the IHDR chunk, which a PNG must start with right after its signature.
bool ReadPngHeader(const std::vector<std::uint8_t>& bytes, PngHeader& header)
{
    static const std::vector<std::uint8_t> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk: 4 for the length, 4 for the
    // type, 13 of data and 4 of checksum. The fixed offsets below rely on this.
    if (bytes.size() < 33 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return false;
    }
    // The chunk's length is at 8 and its type at 12, so its data starts at 16: width, height, then
    // one byte each for bit depth and colour type. PNG numbers are big-endian.
    if (BigEndian32(bytes, 8) != 13 || std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
        return false;
    }
    header.Width = BigEndian32(bytes, 16);
    header.Height = BigEndian32(bytes, 20);
    header.BitDepth = bytes[24];
    header.ColourType = bytes[25];
    return true;
}

// Must return void, because ASSERT macros leave the function with a plain return. A failed one
// ends this helper but not the calling test, which goes on to its next picture.
void ExpectRgbaPng(const std::filesystem::path& file, std::uint32_t size)
{
    SCOPED_TRACE(file.string());
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    PngHeader header;
    ASSERT_TRUE(ReadPngHeader(ReadBytes(file), header)) << "not a PNG";
    EXPECT_EQ(header.Width, size);
    EXPECT_EQ(header.Height, size);
    EXPECT_EQ(header.BitDepth, 8);
    EXPECT_EQ(header.ColourType, 6) << "expected 8-bit RGBA (colour with alpha)";
}

class AvatarAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        const nlohmann::json manifest = ReadJson(AssetPath("avatars/manifest.json"));
        ASSERT_TRUE(manifest.contains("avatars") && manifest["avatars"].is_array());
        for (const nlohmann::json& avatar : manifest["avatars"]) {
            // A missing key falls back to a null value, which is not a string, so it fails here
            // with the entry printed. A failed assertion in SetUp also keeps the test body from
            // running.
            ASSERT_TRUE(avatar.value("name", nlohmann::json()).is_string()) << avatar.dump();
            ASSERT_TRUE(avatar.value("file", nlohmann::json()).is_string()) << avatar.dump();
            // Both lists grow together, so the same index in each belongs to one avatar and equals
            // its id. Reordering the manifest would change the ids.
            Names.push_back(avatar["name"]);
            Files.push_back(avatar["file"]);
        }
        const nlohmann::json boxes = ReadJson(AssetPath("avatars/boxes.json"));
        ASSERT_TRUE(boxes.contains("boxes") && boxes["boxes"].is_array());
        Boxes = boxes["boxes"];
    }

    // Gives the position of the first match, or -1 for an unknown name, which callers must check
    // before using it as an index.
    int IdOf(const std::string& name) const
    {
        const auto found = std::find(Names.begin(), Names.end(), name);
        return found == Names.end() ? -1 : static_cast<int>(found - Names.begin());
    }

    std::vector<std::string> Names;
    std::vector<std::string> Files;
    nlohmann::json Boxes;
};

TEST_F(AvatarAssets, ManifestListsAtLeast24UniqueLowercaseNames)
{
    EXPECT_GE(Names.size(), 24u);
    std::set<std::string> seen;
    for (const std::string& name : Names) {
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << name;
        // insert reports false in second when the name was already in the set, which is how a
        // duplicate is noticed.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate avatar name " << name;
    }
}

TEST_F(AvatarAssets, EveryAvatarIsA128PixelPictureWithAlphaNamedAfterIt)
{
    for (std::size_t i = 0; i < Names.size(); ++i) {
        // Unlocked avatars are stored by name, so the picture's name must be the avatar's.
        EXPECT_EQ(Files[i], Names[i] + ".png");
        ExpectRgbaPng(AssetPath("avatars/" + Files[i]), 128);
    }
}

TEST_F(AvatarAssets, NoTwoAvatarsShareAPicture)
{
    std::map<std::vector<std::uint8_t>, std::string> pictures;
    for (const std::string& file : Files) {
        // The whole file content is the key, so a failed insertion returns the earlier entry and
        // the message can name both files. Identical images stored as different bytes are not
        // caught.
        const auto [existing, added] = pictures.emplace(ReadBytes(AssetPath("avatars/" + file)), file);
        EXPECT_TRUE(added) << file << " is the same picture as " << existing->second;
    }
}

TEST_F(AvatarAssets, BoxesHaveUniqueIdsPricesAndIcons)
{
    EXPECT_GE(Boxes.size(), 2u);
    std::set<int> ids;
    for (const nlohmann::json& box : Boxes) {
        SCOPED_TRACE(box.dump());
        ASSERT_TRUE(box.value("id", nlohmann::json()).is_number_integer());
        ASSERT_TRUE(box.value("price", nlohmann::json()).is_number_integer());
        ASSERT_TRUE(box.value("name", nlohmann::json()).is_string());
        ASSERT_TRUE(box.value("icon", nlohmann::json()).is_string());
        // Read as 64 bits so that the range checks see the real number. Taken straight into 16
        // bits, 65537 would wrap to 1 and pass. The price is handled the same way for its 32-bit
        // limit.
        const auto id = box["id"].get<std::int64_t>();
        EXPECT_GE(id, std::numeric_limits<std::int16_t>::min());
        EXPECT_LE(id, std::numeric_limits<std::int16_t>::max());
        EXPECT_TRUE(ids.insert(static_cast<int>(id)).second) << "duplicate box id";
        const auto price = box["price"].get<std::int64_t>();
        EXPECT_GT(price, 0);
        EXPECT_LE(price, std::numeric_limits<std::int32_t>::max());
        EXPECT_FALSE(box["name"].get<std::string>().empty());
        ExpectRgbaPng(AssetPath("avatars/" + box["icon"].get<std::string>()), 128);
    }
}

TEST_F(AvatarAssets, BoxesGiveOnlyExistingAvatarsThatAreNotFree)
{
    for (const nlohmann::json& box : Boxes) {
        SCOPED_TRACE(box.value("name", std::string()));
        ASSERT_TRUE(box.contains("avatars") && box["avatars"].is_array());
        EXPECT_FALSE(box["avatars"].empty());
        std::set<std::string> inBox;
        for (const nlohmann::json& name : box["avatars"]) {
            ASSERT_TRUE(name.is_string());
            const int id = IdOf(name);
            EXPECT_GE(id, 0) << name << " is not in the avatar manifest";
            // An unknown name has id -1 and has already failed above; letting it pass here avoids
            // a second, misleading message. Ids 0 to 5 fail and 6 is the first accepted.
            EXPECT_TRUE(id < 0 || id >= kFreeAvatars) << name << " is free for everyone already";
            EXPECT_TRUE(inBox.insert(name).second) << name << " twice in one box";
        }
    }
}

// The reverse of the previous test: that one looks from the boxes to the manifest, this one from
// the manifest to the boxes, so an avatar added without a box is noticed.
TEST_F(AvatarAssets, EveryAvatarBeyondTheFreeOnesCanBeWonFromABox)
{
    std::set<std::string> offered;
    for (const nlohmann::json& box : Boxes) {
        for (const nlohmann::json& name : box.value("avatars", nlohmann::json::array())) {
            offered.insert(name.get<std::string>());
        }
    }
    for (std::size_t id = kFreeAvatars; id < Names.size(); ++id) {
        EXPECT_TRUE(offered.contains(Names[id])) << Names[id] << " is in no box";
    }
}

}  // namespace
}  // namespace Tazmerin::Testing
