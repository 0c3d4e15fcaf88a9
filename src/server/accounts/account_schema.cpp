#include "server/accounts/account_schema.h"

#include <SQLiteCpp/Transaction.h>

#include <array>
#include <string>

namespace Tazmerin::Server {

namespace {

// Index i takes a file from version i to version i + 1. Never edit a step that has shipped:
// add one.
constexpr std::array kMigrations = {
    // 1: accounts and the avatars they unlocked.
    R"sql(
CREATE TABLE accounts (
    id             INTEGER PRIMARY KEY,
    user_name      TEXT    NOT NULL,
    name_key       TEXT    NOT NULL UNIQUE, -- the case-folded name: one account per name in any case
    display_name   TEXT    NOT NULL,
    password_hash  TEXT    NOT NULL,        -- argon2id over HMAC-SHA-256(pepper, digest)
    coins          INTEGER NOT NULL DEFAULT 0,
    emeralds       INTEGER NOT NULL DEFAULT 0,
    crowns         INTEGER NOT NULL DEFAULT 0,
    experience     REAL    NOT NULL DEFAULT 0,
    wins           INTEGER NOT NULL DEFAULT 0,
    avatar_id      INTEGER NOT NULL DEFAULT 0,
    claim_streak   INTEGER NOT NULL DEFAULT 0, -- the daily-bonus day last reached, 1..7
    last_claim_day INTEGER,                    -- UTC days since 1970-01-01 of that sign-in
    created_at     INTEGER NOT NULL,           -- Unix seconds
    last_login_at  INTEGER
);
CREATE TABLE unlocked_avatars (
    id          INTEGER PRIMARY KEY,
    account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    avatar_name TEXT    NOT NULL,
    unlocked_at INTEGER NOT NULL,
    UNIQUE (account_id, avatar_name)
);
)sql",
    // 2: promotional codes once per account, word suggestions for review, and the leaderboard's
    // order. A suggestion outlives its author's account, without the link to it.
    R"sql(
CREATE TABLE used_codes (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    code       TEXT    NOT NULL,
    used_at    INTEGER NOT NULL,
    PRIMARY KEY (account_id, code)
);
CREATE TABLE word_suggestions (
    id           INTEGER PRIMARY KEY,
    account_id   INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
    language     INTEGER NOT NULL,
    word         TEXT    NOT NULL,
    suggested_at INTEGER NOT NULL,
    UNIQUE (account_id, language, word)
);
CREATE INDEX accounts_by_coins ON accounts (coins DESC, wins DESC);
)sql",
};

} // namespace

int LatestSchemaVersion()
{
    return static_cast<int>(kMigrations.size());
}

int SchemaVersion(SQLite::Database& database)
{
    return database.execAndGet("PRAGMA user_version").getInt();
}

void MigrateSchema(SQLite::Database& database, int target)
{
    const int current = SchemaVersion(database);
    if (current > LatestSchemaVersion()) {
        throw SchemaError("the account database " + database.getFilename() + " is at schema version " +
                          std::to_string(current) + ", newer than this server's " +
                          std::to_string(LatestSchemaVersion()) + "; use a newer server");
    }
    for (int version = current; version < target; ++version) {
        SQLite::Transaction step(database);
        database.exec(kMigrations[static_cast<std::size_t>(version)]);
        // A pragma takes no bound parameters; the number is ours, never outside input.
        database.exec("PRAGMA user_version = " + std::to_string(version + 1));
        step.commit();
    }
}

} // namespace Tazmerin::Server
