// The device secret's file: made on first use, readable by its owner only, read back as the
// same secret; a file that holds no secret is left alone and this run uses a secret of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "net/transport/device_token.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Net;

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DeviceSecretFile, IsMadeOnceForItsOwnerAndReadBack)
{
    Tazmerin::Testing::TempDir folder;
    const std::filesystem::path file = DeviceSecretFileBeside(folder / "config" / "known_servers");
    EXPECT_EQ(file, folder / "config" / "device_key");
    const DeviceSecret made = LoadOrCreateDeviceSecret(file);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Contents(file).size(), 65u); // 64 hexadecimal digits and a line break
    EXPECT_EQ(LoadOrCreateDeviceSecret(file), made);
}

TEST(DeviceSecretFile, ThatHoldsNoSecretIsLeftAlone)
{
    Tazmerin::Testing::TempDir folder;
    const std::filesystem::path file = folder / "device_key";
    for (const std::string& text : std::vector<std::string>{"", "not hex at all\n", std::string(62, 'a') + "\n"}) {
        std::ofstream(file) << text;
        const DeviceSecret first = LoadOrCreateDeviceSecret(file);
        EXPECT_NE(LoadOrCreateDeviceSecret(file), first) << text;
        EXPECT_EQ(Contents(file), text);
    }
}

} // namespace
