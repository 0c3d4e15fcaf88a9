/*
 * Checks which folders AppDirectories derives from environment variables, using fixed maps instead
 * of the process's own environment, so the cases don't depend on the machine or on each other. Two
 * parameterised suites feed rows of variables and expected paths to one body each: first config
 * and data, then state, cache and pictures. Two single tests cover what a row can't express: a
 * missing HOME, and a pictures folder read from a file on disk.
 */
#include "engine/services/app_directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Tazmerin::Engine {
namespace {

// One row: the variables that are set (a name left out of the map is unset) and the full paths
// expected from them, application folder included.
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

// The last row sets only one of the two XDG variables, which shows that each falls back by itself:
// data becomes /data/tazmerin while config still comes from HOME.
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
    // With no variables at all the result depends on the account running the test, so only its
    // shape is checked: absolute and ending in .config/tazmerin.
    EXPECT_TRUE(directories.Config.is_absolute());
    EXPECT_EQ(directories.Config.filename(), "tazmerin");
    EXPECT_EQ(directories.Config.parent_path().filename(), ".config");
}

} // namespace
} // namespace Tazmerin::Engine

namespace Tazmerin::Engine {
namespace {

// State and cache end in a lower-case tazmerin, pictures in a capitalised Tazmerin.
struct MoreDirectoriesCase {
    std::map<std::string, std::string, std::less<>> variables;
    std::string state;
    std::string cache;
    std::string pictures;
};

class StateCacheAndPictures : public ::testing::TestWithParam<MoreDirectoriesCase> {};

TEST_P(StateCacheAndPictures, FollowTheXdgVariables)
{
    const auto directories = AppDirectories::FromEnvironment(FixedEnvironment(GetParam().variables));
    EXPECT_EQ(directories.State, GetParam().state);
    EXPECT_EQ(directories.Cache, GetParam().cache);
    EXPECT_EQ(directories.Pictures, GetParam().pictures);
}

// Rows that expect the default pictures folder point XDG_CONFIG_HOME at a folder that does not
// exist, so that no user-dirs.dirs is found there to name another one.
INSTANTIATE_TEST_SUITE_P(
    Environments, StateCacheAndPictures,
    ::testing::Values(
        MoreDirectoriesCase{{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "/nonexistent"}},
                            "/home/ada/.local/state/tazmerin", "/home/ada/.cache/tazmerin", "/home/ada/Pictures/Tazmerin"},
        MoreDirectoriesCase{{{"HOME", "/home/ada"},
                             {"XDG_STATE_HOME", "/st"},
                             {"XDG_CACHE_HOME", "/ca"},
                             {"XDG_PICTURES_DIR", "/home/ada/Resimler"}},
                            "/st/tazmerin", "/ca/tazmerin", "/home/ada/Resimler/Tazmerin"},
        // Empty and relative ones count as unset.
        MoreDirectoriesCase{{{"HOME", "/home/ada"},
                             {"XDG_CONFIG_HOME", "/nonexistent"},
                             {"XDG_STATE_HOME", ""},
                             {"XDG_CACHE_HOME", "cache"},
                             {"XDG_PICTURES_DIR", "pics"}},
                            "/home/ada/.local/state/tazmerin", "/home/ada/.cache/tazmerin", "/home/ada/Pictures/Tazmerin"}));

// The pictures folder a desktop set up in user-dirs.dirs, when the environment does not say.
TEST(AppDirectories, PicturesFollowTheUsersDirsFile)
{
    // This folder is passed as XDG_CONFIG_HOME, where a relative path would count as unset and the
    // file would not be found.
    const std::filesystem::path config = std::filesystem::path(::testing::TempDir()) / "tazmerin-user-dirs";
    std::filesystem::create_directories(config);
    // The temporary stream replaces the old text and closes at the end of the statement, so the
    // file is complete before the next lookup.
    const auto write = [&](const std::string& text) { std::ofstream(config / "user-dirs.dirs") << text; };
    const auto pictures = [&] {
        return AppDirectories::FromEnvironment(FixedEnvironment({{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", config.string()}}))
            .Pictures;
    };
    // The comment and the desktop entry must be passed over, and $HOME is filled in from the fixed
    // environment: $HOME/Resimler gives /home/ada/Resimler/Tazmerin.
    write("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Masaüstü\"\nXDG_PICTURES_DIR=\"$HOME/Resimler\"\n");
    EXPECT_EQ(pictures(), "/home/ada/Resimler/Tazmerin");
    write("XDG_PICTURES_DIR=\"/srv/shots\"\n");
    EXPECT_EQ(pictures(), "/srv/shots/Tazmerin");
    write("XDG_PICTURES_DIR=\"$HOME/\"\n"); // switched off: not the home folder itself
    EXPECT_EQ(pictures(), "/home/ada/Pictures/Tazmerin");
    std::filesystem::remove_all(config);
}

} // namespace
} // namespace Tazmerin::Engine
