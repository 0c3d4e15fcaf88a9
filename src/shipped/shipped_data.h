// The data folders shipped with the programs (the client's assets, the word data the server,
// the bot and the tools read), found from the running executable: an install keeps them in
// PREFIX/share/tazmerin/ beside PREFIX/bin/, the build tree in build/<preset>/share/tazmerin/
// above its programs' folders. No absolute path is compiled in, so a moved checkout or another
// install prefix finds them all the same.
#pragma once

#include <filesystem>
#include <string_view>

namespace Tazmerin::Shipped {

// share/tazmerin/`name` in the nearest folder above the executable that has it; when none has
// it, where an install would keep it (so that the error that follows names a sensible place).
std::filesystem::path ShippedDataFolder(std::string_view name);

} // namespace Tazmerin::Shipped
