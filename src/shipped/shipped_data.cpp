#include "shipped/shipped_data.h"

#include <system_error>

namespace Tazmerin::Shipped {

namespace {

// How far above the executable's folder the data may be: bin/ of an install is one step below
// it, a program in the build tree (build/<preset>/src/app/) or a test two or three.
constexpr int kLevelsUp = 4;

} // namespace

std::filesystem::path ShippedDataFolder(std::string_view name)
{
    const std::filesystem::path relative = std::filesystem::path("share") / "tazmerin" / name;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return relative;
    }
    std::filesystem::path folder = self.parent_path();
    for (int level = 0; level <= kLevelsUp && !folder.empty(); ++level, folder = folder.parent_path()) {
        if (std::filesystem::is_directory(folder / relative, error)) {
            return folder / relative;
        }
    }
    return self.parent_path().parent_path() / relative;
}

} // namespace Tazmerin::Shipped
