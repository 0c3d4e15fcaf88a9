// File operations that keep stored data intact: whole-file reads, atomic replacement (a crash
// or a full disk leaves either the old or the new file, never a mix) and moving a bad file aside
// instead of deleting it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tazmerin::Engine {

struct FileReadResult {
    enum class Status { Ok, NotFound, Failed };
    Status Outcome = Status::NotFound;
    std::string Contents;
    std::string Error; // why it failed, for the log
};

FileReadResult ReadWholeFile(const std::filesystem::path& file);

// Writes `contents` to a temporary file beside `file`, flushes it to disk and renames it over
// `file`. Missing directories are created (new ones private to the user). Returns an empty
// text on success, else what went wrong; on failure `file` is untouched and no temporary is left.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                                std::filesystem::perms mode);

// Removes temporaries that an interrupted WriteFileAtomically of `file` left behind. Meant for
// loading, when no other write of `file` is under way.
void RemoveStaleTemporaries(const std::filesystem::path& file);

// Renames `file` to "<file>.<reason>-<time>" so that it is kept for inspection; returns the
// new path, or none when even the rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view reason);

} // namespace Tazmerin::Engine
