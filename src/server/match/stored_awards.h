// Awards stored in the accounts the moment a match gives them, through the account work queue:
// an award is announced by the continuation of its statement, once it is stored. Bots and
// players without an account keep nothing. An award the database cannot take (a full disk, a
// database server that is down, a full queue) is kept, summed per account, not announced, and
// stored again by Retry(); what is still kept, or not known to be stored, when the server stops
// goes to a small journal beside the database (in the local data folder for PostgreSQL), which
// the next start stores first. Network thread only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "server/accounts/account_store.h"
#include "server/accounts/account_work.h"
#include "server/match/match_awards.h"
#include "server/server_log.h"

namespace Tazmerin::Server {

class StoredAwards final : public AwardSink {
public:
    // Told of each award once it is stored.
    using OnStored = std::function<void(std::int64_t account, const MatchAward& award)>;

    // Queues what `journal` holds from the last run (removed once stored). An empty path keeps
    // no journal.
    StoredAwards(AccountWork& work, ServerLog& log, std::filesystem::path journal = {}, OnStored stored = {});
    // Writes the awards still kept, and those whose statement never ran, to the journal; logs
    // each as given up when there is none or it cannot be written. The work queue's workers
    // must be stopped first, so that what they stored is known.
    ~StoredAwards() override;
    StoredAwards(const StoredAwards&) = delete;
    StoredAwards& operator=(const StoredAwards&) = delete;

    void Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award,
               Announce announce) override;
    // Tries once more to store what is kept (unless a try is still running); call it now and then.
    void Retry();
    // Accounts with an award kept, not stored yet.
    std::size_t Kept() const;

    // The journal's place for a database file.
    static std::filesystem::path JournalBeside(const std::string& databasePath);

private:
    // Awards stored by one statement, in order; the worker counts those stored, so that what a
    // statement stopped by a shutdown did is known.
    struct Batch {
        std::vector<std::pair<std::int64_t, MatchAward>> Awards;
        std::atomic<std::size_t> Stored{0};
    };
    using Done = std::function<void(const Batch& batch, const std::string& error)>;

    // False, and nothing queued, when the queue is full.
    bool Post(const std::shared_ptr<Batch>& batch, Done done);
    void Finish(const std::shared_ptr<Batch>& batch);
    // Keeps the awards of `batch` not stored.
    void KeepUnstored(const Batch& batch);
    // What is kept, and what the retry in flight has not stored yet, by account.
    std::map<std::int64_t, MatchAward> Unstored() const;
    void ReadJournal();
    // False when the journal could not be written, or there is none.
    bool WriteJournal();

    AccountWork& _work;
    ServerLog& _log;
    std::filesystem::path _journal;
    OnStored _stored;
    std::map<std::int64_t, MatchAward> _kept;
    std::set<std::shared_ptr<Batch>> _inFlight;
    std::shared_ptr<Batch> _retrying;
};

} // namespace Tazmerin::Server
