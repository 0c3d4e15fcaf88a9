// Awards stored in the accounts the moment a match gives them. Bots and players without an
// account keep nothing. An award the database cannot take (a full disk, a database server that
// is down) is kept, summed per account, and stored again by Retry(); what is still kept when
// the server stops goes to a small journal beside the database (in the local data folder for
// PostgreSQL), which the next start stores first. Network thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>

#include "server/accounts/account_store.h"
#include "server/match/match_awards.h"
#include "server/server_log.h"

namespace Tazmerin::Server {

class StoredAwards final : public AwardSink {
public:
    // Stores what `journal` holds from the last run (and removes it once stored). An empty
    // path keeps no journal.
    StoredAwards(AccountStore& store, ServerLog& log, std::filesystem::path journal = {});
    // Writes the awards still kept to the journal; logs each as given up when there is none
    // or it cannot be written.
    ~StoredAwards() override;
    StoredAwards(const StoredAwards&) = delete;
    StoredAwards& operator=(const StoredAwards&) = delete;

    bool Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award) override;
    // Tries once more to store what is kept; call it now and then.
    void Retry();
    // Accounts with an award kept, not stored yet.
    std::size_t Kept() const { return _kept.size(); }

    // The journal's place for a database file.
    static std::filesystem::path JournalBeside(const std::string& databasePath);

private:
    bool TryStore(std::int64_t account, const MatchAward& award);
    void ReadJournal();
    // False when the journal could not be written, or there is none.
    bool WriteJournal();

    AccountStore& _store;
    ServerLog& _log;
    std::filesystem::path _journal;
    std::map<std::int64_t, MatchAward> _kept;
};

} // namespace Tazmerin::Server
