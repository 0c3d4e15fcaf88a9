#include "server/match/stored_awards.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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

StoredAwards::StoredAwards(AccountStore& store, ServerLog& log, std::filesystem::path journal)
    : _store(store), _log(log), _journal(std::move(journal))
{
    ReadJournal();
}

// What no journal holds when the server stops is lost: each such award is logged as given up,
// with what it held, so that an operator can still grant it by hand.
StoredAwards::~StoredAwards()
{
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

bool StoredAwards::Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award)
{
    if (!account) {
        return true;
    }
    if (TryStore(*account, award)) {
        return true;
    }
    Add(_kept[*account], award);
    _log.Error("the award of player " + std::to_string(playerId) + " (" + Describe(*account, award) +
               ") is kept to be stored later");
    WriteJournal();
    return false;
}

bool StoredAwards::TryStore(std::int64_t account, const MatchAward& award)
{
    try {
        _store.AddMatchAward(account, award);
        return true;
    } catch (const StoreError& error) {
        _log.Error(std::string("an award was not stored: ") + error.what());
        return false;
    }
}

void StoredAwards::Retry()
{
    if (_kept.empty()) {
        return;
    }
    const std::size_t before = _kept.size();
    for (auto kept = _kept.begin(); kept != _kept.end();) {
        if (!TryStore(kept->first, kept->second)) {
            break; // the database still refuses: the rest wait for the next try
        }
        _log.Info("stored the award kept for " + Describe(kept->first, kept->second));
        kept = _kept.erase(kept);
    }
    if (_kept.size() != before) {
        WriteJournal();
    }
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
    WriteJournal();
}

bool StoredAwards::WriteJournal()
{
    if (_journal.empty()) {
        return false;
    }
    if (_kept.empty()) {
        std::error_code error;
        std::filesystem::remove(_journal, error);
        return true;
    }
    std::string text;
    for (const auto& [account, award] : _kept) {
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
