// Where the password pepper comes from: a file named in the settings, else the environment
// variable TAZMERIN_PEPPER, else the file "pepper" beside the database, which the server creates
// (mode 0600, 32 random bytes in hex) on the first start. Never from the database itself.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "server/server_log.h"

namespace Tazmerin::Server {

inline constexpr const char* kPepperVariable = "TAZMERIN_PEPPER";
inline constexpr std::size_t kMinPepperBytes = 16;

class PepperError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The generated pepper's place for a database file.
std::string DefaultPepperPath(const std::string& databasePath);

// Where LoadPepper takes the pepper from, for messages: the file's path or the variable's name.
std::string PepperSourceName(const std::string& pepperFile, const std::string& databasePath);
// Whether a pepper is there already (named, in the environment or beside the database).
bool PepperExists(const std::string& pepperFile, const std::string& databasePath);

// Reads the pepper as described above. A pepper file's trailing line break is not part of it.
// The beside-the-database file is created only while the database holds no account: with
// accounts and no pepper, every password would fail, so that is an error instead. Throws
// PepperError; logs where the pepper came from, never its value.
std::vector<unsigned char> LoadPepper(const std::string& pepperFile, const std::string& databasePath,
                                      bool databaseHasAccounts, ServerLog& log);

} // namespace Tazmerin::Server
