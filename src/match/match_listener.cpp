/*
 * A listener set with `Use` takes precedence, and the choice is made anew on each call.
 */
#include "match/match_listener.h"

#include "net/tazmerin_network_manager.h"

NetworkRoomEventListener* MatchListener::Get()
{
    return _listener != nullptr ? _listener : TazmerinNetworkManager::EventListener();
}
