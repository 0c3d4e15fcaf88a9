/*
 * Finds the password pepper, generates it where that is allowed, and hands back its bytes.
 * LoadPepper tries the named file, then the environment, then the default path; PepperSourceName
 * and PepperExists walk the same order, so a change of order has to be made in all three. Bytes
 * from each source pass the length check in Checked. A newly generated file is read back through
 * the same reader as an old one, so the first start and later starts work with the same bytes.
 */
#include "server/accounts/pepper.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/server_settings.h"

namespace Tazmerin::Server {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kGeneratedBytes = 32;

std::vector<unsigned char> Checked(std::vector<unsigned char> pepper, const std::string& source)
{
    if (pepper.size() < kMinPepperBytes) {
        throw PepperError("the password pepper from " + source + " is shorter than " + std::to_string(kMinPepperBytes) +
                          " bytes");
    }
    return pepper;
}

std::vector<unsigned char> ReadPepperFile(const std::string& path, ServerLog& log)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw PepperError("cannot read the password pepper file " + path);
    }
    // The bytes are used as they stand, and hex is not decoded: a generated file of 65 bytes (64
    // digits and a line break) gives a pepper of 64 bytes. Decoding them here would change the
    // pepper and so fail every existing password.
    std::vector<unsigned char> pepper{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    while (!pepper.empty() && (pepper.back() == '\n' || pepper.back() == '\r')) {
        pepper.pop_back();
    }
    // Loose permissions are only logged and loading goes on. Mode 0640 is reported, since its
    // group read bit 040 is set; 0600 is not.
    struct stat info{};
    if (stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        log.Error("the password pepper file " + ServerLog::Printable(path) +
                  " can be read by other users; make it private (chmod 600)");
    }
    return Checked(std::move(pepper), path);
}

void WriteNewPepperFile(const std::string& path)
{
    // Needed before randombytes_buf. A repeated call returns 1, so only a negative result is a
    // failure.
    if (sodium_init() < 0) {
        throw PepperError("libsodium cannot start");
    }
    unsigned char random[kGeneratedBytes];
    randombytes_buf(random, sizeof random);
    // Two digits for each byte and the terminating zero that sodium_bin2hex writes: 65 bytes.
    char hex[kGeneratedBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    sodium_memzero(random, sizeof random);
    std::string text = std::string(hex) + "\n";
    sodium_memzero(hex, sizeof hex);

    // O_EXCL makes this fail when the file has appeared since the caller looked, so an existing
    // pepper is not overwritten. The private mode holds from the moment the file is created.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        throw PepperError("cannot create the password pepper file " + path + ": " + std::strerror(errno));
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool synced = fsync(fd) == 0;
    close(fd);
    sodium_memzero(text.data(), text.size());
    if (!written || !synced) {
        // A partial file must not stay: the next start would take it for the pepper, and a remnant
        // of 20 bytes would even pass the minimum length of 16.
        unlink(path.c_str());
        throw PepperError("cannot write the password pepper file " + path);
    }
}

} // namespace

std::string DefaultPepperPath(const std::string& databasePath)
{
    return (LocalDataFolder(databasePath) / "pepper").string();
}

namespace {

bool PepperInEnvironment()
{
    // A variable that is set but empty counts as not set, so the search goes on to the default
    // file.
    const char* variable = std::getenv(kPepperVariable);
    return variable != nullptr && *variable != '\0';
}

} // namespace

std::string PepperSourceName(const std::string& pepperFile, const std::string& databasePath)
{
    if (!pepperFile.empty()) {
        return pepperFile;
    }
    if (PepperInEnvironment()) {
        return std::string("the environment variable ") + kPepperVariable;
    }
    return DefaultPepperPath(databasePath);
}

bool PepperExists(const std::string& pepperFile, const std::string& databasePath)
{
    // With an error code, a path that cannot be examined counts as absent instead of throwing. A
    // named file counts as present without a look at the disk.
    std::error_code error;
    return !pepperFile.empty() || PepperInEnvironment() || fs::exists(DefaultPepperPath(databasePath), error);
}

std::vector<unsigned char> LoadPepper(const std::string& pepperFile, const std::string& databasePath,
                                      bool databaseHasAccounts, ServerLog& log)
{
    if (!pepperFile.empty()) {
        log.Info("password pepper from the file " + ServerLog::Printable(pepperFile));
        return ReadPepperFile(pepperFile, log);
    }
    if (PepperInEnvironment()) {
        const char* variable = std::getenv(kPepperVariable);
        log.Info(std::string("password pepper from the environment (") + kPepperVariable + ")");
        // Taken whole: unlike a file's, a trailing line break here stays part of the pepper.
        const std::string_view value(variable);
        return Checked({value.begin(), value.end()}, kPepperVariable);
    }
    const std::string path = DefaultPepperPath(databasePath);
    std::error_code error;
    // A failed lookup also lands here. With accounts it ends in the error below; without them
    // O_EXCL still protects a file that is there after all.
    if (!fs::exists(path, error)) {
        if (databaseHasAccounts) {
            throw PepperError("the password pepper file " + path + " is missing, and without it no password of the "
                              "accounts in " + databasePath + " can be checked; restore it, or name it with "
                              "--pepper-file");
        }
        WriteNewPepperFile(path);
        log.Info("generated a new password pepper in " + ServerLog::Printable(path) +
                 "; keep it with the database, which does not hold it");
    } else {
        log.Info("password pepper from the file " + ServerLog::Printable(path));
    }
    return ReadPepperFile(path, log);
}

} // namespace Tazmerin::Server
