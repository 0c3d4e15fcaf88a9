/*
 * Builds the config and data paths from an environment lookup passed in by the caller. For each,
 * BaseDirectory takes the XDG variable if it is an absolute path, and otherwise puts the fallback
 * under HomeDirectory. The folders are only named here, not created.
 */
#include "engine/services/app_directories.h"

#include <pwd.h>
#include <unistd.h>

namespace Tazmerin::Engine {
namespace {

constexpr const char* kAppFolder = "tazmerin";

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

std::filesystem::path HomeDirectory(const Environment& environment)
{
    if (auto home = AbsoluteVariable(environment, "HOME")) {
        return *home;
    }
    // Also reached when HOME is relative. getpwuid may reuse its storage on a later call, so the
    // name is copied into the returned path at once.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // Nowhere better to go; the working directory at least keeps the files together.
    return std::filesystem::current_path();
}

std::filesystem::path BaseDirectory(const Environment& environment, std::string_view variable,
                                    const std::filesystem::path& fallbackUnderHome)
{
    if (auto base = AbsoluteVariable(environment, variable)) {
        return *base;
    }
    return HomeDirectory(environment) / fallbackUnderHome;
}

} // namespace

AppDirectories AppDirectories::FromEnvironment(const Environment& environment)
{
    // The variable replaces the whole fallback: XDG_DATA_HOME=/srv/data gives /srv/data/tazmerin,
    // without .local/share.
    return {
        .Config = BaseDirectory(environment, "XDG_CONFIG_HOME", ".config") / kAppFolder,
        .Data = BaseDirectory(environment, "XDG_DATA_HOME", std::filesystem::path(".local") / "share") / kAppFolder,
    };
}

} // namespace Tazmerin::Engine
