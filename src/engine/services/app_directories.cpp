/*
 * Works out the per-user folders for settings, data, state, cache and pictures from environment
 * variables, with fallbacks under the home folder. Each lookup takes the first absolute path it
 * finds, in a fixed order of sources. Paths are only computed here; no folder is created.
 */
#include "engine/services/app_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace Tazmerin::Engine {
namespace {

constexpr const char* kAppFolder = "tazmerin";

// Unset, empty and relative values all count as missing, so callers go on to their fallback and
// results do not depend on the working directory.
std::optional<std::filesystem::path> AbsoluteVariable(const Environment& environment, std::string_view name)
{
    const auto value = environment(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::filesystem::path path(*value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

// Tries HOME, then the password database's entry for the real user id.
std::filesystem::path HomeDirectory(const Environment& environment)
{
    if (auto home = AbsoluteVariable(environment, "HOME")) {
        return *home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // Nowhere better to go; the working directory at least keeps the files together.
    return std::filesystem::current_path();
}

// With XDG_STATE_HOME unset and HOME at /home/user, ".local/state" gives /home/user/.local/state.
// The fallback must be relative, since joining an absolute path would replace the home folder.
std::filesystem::path BaseDirectory(const Environment& environment, std::string_view variable,
                                    const std::filesystem::path& fallbackUnderHome)
{
    if (auto base = AbsoluteVariable(environment, variable)) {
        return *base;
    }
    return HomeDirectory(environment) / fallbackUnderHome;
}

// The XDG_PICTURES_DIR line of user-dirs.dirs ("$HOME/Bilder" or an absolute path, quoted), as
// xdg-user-dirs writes it; nothing when the file or the line is missing or is not absolute.
std::optional<std::filesystem::path> UserDirsPictures(const std::filesystem::path& file, const std::filesystem::path& home)
{
    std::ifstream stream(file);
    std::string line;
    constexpr std::string_view kPrefix = "XDG_PICTURES_DIR=\"";
    while (std::getline(stream, line)) {
        // The length test demands a closing quote besides the opening one; without it a line that
        // ends right after the prefix would pass, and the length given to substr below would wrap
        // around.
        if (line.rfind(kPrefix, 0) != 0 || line.size() < kPrefix.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(kPrefix.size(), line.size() - kPrefix.size() - 1);
        // Only a leading $HOME is expanded, by plain text: "$HOME/Bilder" becomes /home/user plus
        // "/Bilder".
        if (value.rfind("$HOME", 0) == 0) {
            value = home.string() + value.substr(5);
        }
        // A rejected value does not end the search; a later line may still supply the folder.
        std::filesystem::path path(value);
        // "$HOME/" alone means the pictures folder is switched off: the home folder itself.
        if (path.is_absolute() && path != home && path != home / "") {
            return path;
        }
    }
    return std::nullopt;
}

// The environment variable wins over the user-dirs file, and that over "Pictures" under home. The
// config argument is the base folder, not the application's own, because user-dirs.dirs lies
// directly in it.
std::filesystem::path PicturesDirectory(const Environment& environment, const std::filesystem::path& config)
{
    const std::filesystem::path home = HomeDirectory(environment);
    if (auto pictures = AbsoluteVariable(environment, "XDG_PICTURES_DIR")) {
        return *pictures;
    }
    if (auto pictures = UserDirsPictures(config / "user-dirs.dirs", home)) {
        return *pictures;
    }
    return home / "Pictures";
}

} // namespace

AppDirectories AppDirectories::FromEnvironment(const Environment& environment)
{
    // Kept without the application folder, as PicturesDirectory needs the bare base too.
    const std::filesystem::path config = BaseDirectory(environment, "XDG_CONFIG_HOME", ".config");
    return {
        .Config = config / kAppFolder,
        .Data = BaseDirectory(environment, "XDG_DATA_HOME", std::filesystem::path(".local") / "share") / kAppFolder,
        .State = BaseDirectory(environment, "XDG_STATE_HOME", std::filesystem::path(".local") / "state") / kAppFolder,
        .Cache = BaseDirectory(environment, "XDG_CACHE_HOME", ".cache") / kAppFolder,
        .Pictures = PicturesDirectory(environment, config) / "Tazmerin",
    };
}

} // namespace Tazmerin::Engine
