#include "server/match/stored_awards.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "server/server_settings.h"

namespace Tazmerin::Server {

namespace {

void Add(MatchAward& to, const MatchAward& award)
{
    to.Coins += award.Coins;
    to.Emeralds += award.Emeralds;
    to.Experience += award.Experience;
    to.Wins += award.Wins;
    to.Crowns += award.Crowns;
}

std::string Describe(std::int64_t account, const MatchAward& award)
{
    return "account " + std::to_string(account) + ": " + std::to_string(award.Coins) + " coins, " +
           std::to_string(award.Emeralds) + " emeralds, " + std::to_string(award.Experience) + " experience, " +
           std::to_string(award.Wins) + " wins, " + std::to_string(award.Crowns) + " crowns";
}

// Writes `text` to `path` through a file beside it, synced before it takes the name, so that a
// crash leaves the old journal or the new one, never half of one.
bool WriteWhole(const std::filesystem::path& path, const std::string& text)
{
    const std::string temporary = path.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !synced || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

StoredAwards::StoredAwards(AccountWork& work, ServerLog& log, std::filesystem::path journal, OnStored stored)
    : _work(work), _log(log), _journal(std::move(journal)), _stored(std::move(stored))
{
    ReadJournal();
}

// What no journal holds when the server stops is lost: each such award is logged as given up,
// with what it held, so that an operator can still grant it by hand. The workers are stopped:
// what a statement in flight did not store is kept like the rest.
StoredAwards::~StoredAwards()
{
    for (const std::shared_ptr<Batch>& batch : _inFlight) {
        KeepUnstored(*batch);
    }
    _inFlight.clear();
    _retrying.reset();
    if (WriteJournal() || _kept.empty()) {
        return;
    }
    for (const auto& [account, award] : _kept) {
        _log.Error("gave up the award kept for " + Describe(account, award) +
                   ": the server stops and no journal holds it");
    }
}

std::filesystem::path StoredAwards::JournalBeside(const std::string& databasePath)
{
    return LocalDataFolder(databasePath) / "awards.journal";
}

std::size_t StoredAwards::Kept() const { return Unstored().size(); }

void StoredAwards::Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award,
                         Announce announce)
{
    if (!account) {
        if (announce) {
            announce();
        }
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->Awards.emplace_back(*account, award);
    const auto kept = [this, playerId](const Batch& unstored) {
        KeepUnstored(unstored);
        const auto& [id, what] = unstored.Awards.front();
        _log.Error("the award of player " + std::to_string(playerId) + " (" + Describe(id, what) +
                   ") is kept to be stored later");
        WriteJournal();
    };
    const bool queued = Post(batch, [this, kept, announce = std::move(announce)](const Batch& done, const std::string& error) {
        if (done.Stored == done.Awards.size()) {
            if (announce) {
                announce();
            }
            return;
        }
        _log.Error("an award was not stored: " + error);
        kept(done);
    });
    if (!queued) {
        _log.Error("an award was not stored: the account work queue is full");
        kept(*batch);
    }
}

// Runs the batch's statements in order and stops at the first the database refuses: the rest
// wait for the next try.
bool StoredAwards::Post(const std::shared_ptr<Batch>& batch, Done done)
{
    // Written by the worker, read by the continuation after it.
    auto error = std::make_shared<std::string>();
    const auto finish = [this, batch, error, done = std::move(done)](const std::string& failure) {
        Finish(batch);
        done(*batch, failure.empty() ? *error : failure);
    };
    const bool queued = _work.Post(
        std::nullopt,
        [batch, error, finish](AccountStore& store) -> AccountWork::Continuation {
            for (const auto& entry : batch->Awards) {
                try {
                    store.AddMatchAward(entry.first, entry.second);
                } catch (const StoreError& failure) {
                    *error = failure.what();
                    break;
                }
                batch->Stored.fetch_add(1);
            }
            return [finish] { finish({}); };
        },
        finish);
    if (queued) {
        _inFlight.insert(batch);
    }
    return queued;
}

void StoredAwards::Finish(const std::shared_ptr<Batch>& batch)
{
    _inFlight.erase(batch);
    if (_retrying == batch) {
        _retrying.reset();
    }
    if (_stored) {
        for (std::size_t index = 0; index < batch->Stored; ++index) {
            _stored(batch->Awards[index].first, batch->Awards[index].second);
        }
    }
}

void StoredAwards::KeepUnstored(const Batch& batch)
{
    for (std::size_t index = batch.Stored; index < batch.Awards.size(); ++index) {
        Add(_kept[batch.Awards[index].first], batch.Awards[index].second);
    }
}

std::map<std::int64_t, MatchAward> StoredAwards::Unstored() const
{
    std::map<std::int64_t, MatchAward> unstored = _kept;
    if (_retrying != nullptr) {
        for (std::size_t index = _retrying->Stored; index < _retrying->Awards.size(); ++index) {
            Add(unstored[_retrying->Awards[index].first], _retrying->Awards[index].second);
        }
    }
    return unstored;
}

// The awards kept go out of `_kept` into one statement; those it does not store come back.
void StoredAwards::Retry()
{
    if (_kept.empty() || _retrying != nullptr) {
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->Awards.assign(_kept.begin(), _kept.end());
    _kept.clear();
    const bool queued = Post(batch, [this](const Batch& done, const std::string&) {
        for (std::size_t index = 0; index < done.Stored; ++index) {
            _log.Info("stored the award kept for " + Describe(done.Awards[index].first, done.Awards[index].second));
        }
        KeepUnstored(done); // the database still refuses: the rest wait for the next try
        if (done.Stored > 0) {
            WriteJournal();
        }
    });
    if (!queued) {
        KeepUnstored(*batch);
        return;
    }
    _retrying = batch;
}

// One line per account: the account id, then coins, emeralds, experience, wins and crowns.
void StoredAwards::ReadJournal()
{
    std::error_code error;
    if (_journal.empty() || !std::filesystem::exists(_journal, error)) {
        return;
    }
    std::ifstream in(_journal);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::int64_t account = 0;
        MatchAward award;
        if (!(fields >> account >> award.Coins >> award.Emeralds >> award.Experience >> award.Wins >> award.Crowns)) {
            _log.Error("skipped a malformed line of the award journal " + ServerLog::Printable(_journal.string()));
            continue;
        }
        Add(_kept[account], award);
    }
    _log.Info("the award journal " + ServerLog::Printable(_journal.string()) + " holds awards of " +
              std::to_string(_kept.size()) + " accounts from the last run");
    Retry();
}

bool StoredAwards::WriteJournal()
{
    if (_journal.empty()) {
        return false;
    }
    const std::map<std::int64_t, MatchAward> unstored = Unstored();
    if (unstored.empty()) {
        std::error_code error;
        std::filesystem::remove(_journal, error);
        return true;
    }
    std::string text;
    for (const auto& [account, award] : unstored) {
        text += std::to_string(account) + ' ' + std::to_string(award.Coins) + ' ' + std::to_string(award.Emeralds) + ' ' +
                std::to_string(award.Experience) + ' ' + std::to_string(award.Wins) + ' ' +
                std::to_string(award.Crowns) + '\n';
    }
    if (!WriteWhole(_journal, text)) {
        _log.Error("cannot write the award journal " + ServerLog::Printable(_journal.string()) + " (" +
                   std::strerror(errno) + "); the awards kept are in memory only");
        return false;
    }
    return true;
}

} // namespace Tazmerin::Server
