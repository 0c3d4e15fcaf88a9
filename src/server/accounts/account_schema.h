// The account database's schema and its history: the version lives in the file header
// (PRAGMA user_version) and every step from one version to the next is a migration run in a
// transaction of its own, so that a file is always at one whole version.
#pragma once

#include <SQLiteCpp/Database.h>

#include <stdexcept>

namespace Tazmerin::Server {

// The version this server writes.
int LatestSchemaVersion();

// The version a database file is at; 0 for a new, empty file.
int SchemaVersion(SQLite::Database& database);

class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the migrations from the file's version up to `target` (by default the latest).
// Throws SchemaError for a file written by a newer server, which this one must not touch.
void MigrateSchema(SQLite::Database& database, int target = LatestSchemaVersion());

} // namespace Tazmerin::Server
