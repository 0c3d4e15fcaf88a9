// The account database's schema and its history, one for SQLite and PostgreSQL: every step from
// one version to the next is a migration run in a transaction of its own, so that a database is
// always at one whole version. SQLite keeps the version in the file header (PRAGMA
// user_version); PostgreSQL in a table (see PostgresAccountStore).
#pragma once

#include <SQLiteCpp/Database.h>

#include <stdexcept>
#include <string>

namespace Tazmerin::Server {

enum class SqlDialect { Sqlite, Postgres };

// The SQL that takes a database at `fromVersion` to the next version.
std::string MigrationStep(int fromVersion, SqlDialect dialect);
// The tables every open makes when they are missing (name skeletons, start-up checks).
std::string UnversionedTables(SqlDialect dialect);

// The version this server writes.
int LatestSchemaVersion();

// The version an SQLite file is at; 0 for a new, empty file.
int SchemaVersion(SQLite::Database& database);

class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the migrations from the file's version up to `target` (by default the latest).
// Throws SchemaError for a file written by a newer server, which this one must not touch.
void MigrateSchema(SQLite::Database& database, int target = LatestSchemaVersion());

} // namespace Tazmerin::Server
