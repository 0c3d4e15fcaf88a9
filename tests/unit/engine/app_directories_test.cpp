/*
 * Checks how the configuration and data folders are derived from environment variables. Each case
 * hands FromEnvironment a fixed set of variables in place of the real environment and compares
 * both resulting paths with the expected ones. A separate test covers the lookup when HOME is
 * absent.
 */
#include "engine/services/app_directories.h"

#include <gtest/gtest.h>

namespace Tazmerin::Engine {
namespace {

struct DirectoryCase {
    std::map<std::string, std::string, std::less<>> variables;
    std::string config;
    std::string data;
};

class AppDirectoriesRules : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(AppDirectoriesRules, FollowTheXdgVariables)
{
    const auto directories = AppDirectories::FromEnvironment(FixedEnvironment(GetParam().variables));
    EXPECT_EQ(directories.Config, GetParam().config);
    EXPECT_EQ(directories.Data, GetParam().data);
}

// The last case sets only XDG_DATA_HOME: data moves to /data/tazmerin while config still falls
// back to the folder under HOME, so each variable is resolved on its own.
INSTANTIATE_TEST_SUITE_P(
    Environments, AppDirectoriesRules,
    ::testing::Values(
        DirectoryCase{{{"HOME", "/home/ada"}}, "/home/ada/.config/tazmerin", "/home/ada/.local/share/tazmerin"},
        DirectoryCase{{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
                      "/cfg/tazmerin", "/data/tazmerin"},
        // An empty variable means unset.
        DirectoryCase{{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}},
                      "/home/ada/.config/tazmerin", "/home/ada/.local/share/tazmerin"},
        // Relative paths are invalid in XDG variables and are ignored.
        DirectoryCase{{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "./data"}},
                      "/home/ada/.config/tazmerin", "/home/ada/.local/share/tazmerin"},
        DirectoryCase{{{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/data"}},
                      "/home/ada/.config/tazmerin", "/data/tazmerin"}));

TEST(AppDirectories, WithoutHomeUsesTheUsersHomeFromThePasswordDatabase)
{
    const auto directories = AppDirectories::FromEnvironment(FixedEnvironment({}));
    // The home folder now depends on the machine running the test, so only the shape of the path
    // is checked: absolute and ending in .config/tazmerin.
    EXPECT_TRUE(directories.Config.is_absolute());
    EXPECT_EQ(directories.Config.filename(), "tazmerin");
    EXPECT_EQ(directories.Config.parent_path().filename(), ".config");
}

} // namespace
} // namespace Tazmerin::Engine
