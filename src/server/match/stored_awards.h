// Awards stored in the accounts the moment a match gives them. Bots and players without an
// account keep nothing; a database failure is logged and the match goes on.
#pragma once

#include "server/accounts/account_store.h"
#include "server/match/match_awards.h"
#include "server/server_log.h"

namespace Tazmerin::Server {

class StoredAwards final : public AwardSink {
public:
    StoredAwards(AccountStore& store, ServerLog& log) : _store(store), _log(log) {}

    void Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award) override;

private:
    AccountStore& _store;
    ServerLog& _log;
};

} // namespace Tazmerin::Server
