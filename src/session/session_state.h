// The facts of this client's session that several screens read and write: the current room,
// the room of the match being played, the player id the server gave this connection, the
// profile and the two sign-in flags. One object holds them; the names the rest of the client
// knows them by (MatchmakingService::CurrentRoom, NetworkRoomEventListener::CurrentRoom,
// GameSetup::LocalPlayerId, UserData::User and its flags) are views onto it (session_view.h),
// so they can never disagree. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "session/lobby.h"
#include "session/player_data.h"

class SessionState {
public:
    SessionState() = default;
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    // The room this client is in; empty before the first room, after leaving one and once the
    // main menu starts.
    std::shared_ptr<Lobby> CurrentRoom;
    // The code of the room whose match this client went to play, kept through a lost connection
    // so that a player put back into that room is told they dropped out of it; empty once that
    // match has ended or the player left the room.
    std::string MatchRoomCode;
    // The id the server assigned to this client's connection; -1 while none is known.
    std::int32_t LocalPlayerId = -1;
    // The signed-in user's profile: the same object for the life of the state.
    PlayerData Profile;
    // A sign-in succeeded on the current connection.
    bool LoggedIn = false;
    // The user signed out or deleted the account in this run: no automatic sign-in.
    bool LogOut = false;

    // Back to the state of a new run; the profile stays the same object.
    void Reset();

    // The state the views read: the one a session put in use, else the run's own.
    static SessionState& Current();

    // Puts a state in use for the guard's lifetime; the one in use before comes back after it.
    class InUse {
    public:
        explicit InUse(SessionState& state);
        ~InUse();
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;

    private:
        SessionState* _previous;
    };
};
