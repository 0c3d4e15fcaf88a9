// Where the match screen's controllers reach the server: the room event listener they subscribe
// to and send through. The connection manager's listener unless a test puts its own in place.
#pragma once

class NetworkRoomEventListener;

class MatchListener {
public:
    MatchListener() = delete;

    // The listener set with Use, else the connection manager's; null when neither exists.
    static NetworkRoomEventListener* Get();
    // Tests set their own and put null back.
    static void Use(NetworkRoomEventListener* listener) { _listener = listener; }

private:
    static inline NetworkRoomEventListener* _listener = nullptr;
};
