// Where the client keeps its files: the XDG base directories with the application's own folder
// ("tazmerin") under them. Settings and remembered server keys go to the config dir, secrets to
// the data dir, the log to the state dir, the remote configuration's copy to the cache dir, and
// screenshots to the user's pictures folder.
#pragma once

#include "engine/services/environment.h"

#include <filesystem>

namespace Tazmerin::Engine {

struct AppDirectories {
    std::filesystem::path Config; // $XDG_CONFIG_HOME/tazmerin, else ~/.config/tazmerin
    std::filesystem::path Data;   // $XDG_DATA_HOME/tazmerin, else ~/.local/share/tazmerin
    std::filesystem::path State;  // $XDG_STATE_HOME/tazmerin, else ~/.local/state/tazmerin
    std::filesystem::path Cache;  // $XDG_CACHE_HOME/tazmerin, else ~/.cache/tazmerin
    // $XDG_PICTURES_DIR/Tazmerin: from the environment, else from the user's
    // $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures/Tazmerin.
    std::filesystem::path Pictures;

    // An empty or relative XDG variable counts as unset (relative ones are invalid by the XDG
    // rules). Without HOME the user's home from the password database is used.
    static AppDirectories FromEnvironment(const Environment& environment);
};

} // namespace Tazmerin::Engine
