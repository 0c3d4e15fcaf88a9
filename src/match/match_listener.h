// Where the match screen reaches the server: the room event listener that the game scene hands
// its controllers to subscribe to and send through when it is built. The connection manager's
// listener unless a test puts its own in place.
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
