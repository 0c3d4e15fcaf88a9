// A clean client layer for one test: every static of the connection layer, the event hub, the
// texts and the room holders starts empty, and the stored settings live in a preferences file
// of a temporary directory with secrets in memory. Everything is put back at the end.
#pragma once

#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"
#include "support/session_state.h"

namespace Tazmerin::Testing {

inline void ResetClientStatics()
{
    ResetSessionStatics();
    TazmerinNetworkManager::OnConnectedToServer.Clear();
    TazmerinNetworkManager::OnDisconnectedFromServer.Clear();
}

class ClientStateTest : public FreshStateTest<&ResetClientStatics> {};

} // namespace Tazmerin::Testing
