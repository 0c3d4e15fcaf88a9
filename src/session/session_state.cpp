#include "session/session_state.h"

namespace {

SessionState* gInUse = nullptr;

} // namespace

void SessionState::Reset()
{
    CurrentRoom.reset();
    MatchRoomCode.clear();
    LocalPlayerId = -1;
    Profile = PlayerData{};
    LoggedIn = false;
    LogOut = false;
}

SessionState& SessionState::Current()
{
    if (gInUse != nullptr) {
        return *gInUse;
    }
    // Programs and tests that build no session (the session layer's own tests, say) share this one.
    static SessionState runState;
    return runState;
}

SessionState::InUse::InUse(SessionState& state) : _previous(gInUse) { gInUse = &state; }

SessionState::InUse::~InUse() { gInUse = _previous; }
