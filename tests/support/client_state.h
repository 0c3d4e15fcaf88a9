// A clean client layer for one test: the session in use (its state, every connection event and
// start-up report, the listener put in), the event hub, the texts and the stored settings start
// empty, and the stored settings live in a preferences file of a temporary directory with
// secrets in memory. Everything is put back at the end.
#pragma once

#include "net/client_session.h"
#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"
#include "support/session_state.h"

namespace Tazmerin::Testing {

// The one reset of the client's shared state; every suite above the session layer starts and
// ends its tests with it.
inline void ResetClientStatics()
{
    ResetSessionStatics();
    ClientSession::Current().Reset();
}

// Each test runs in a session of its own, built as the program builds one, so nothing a test
// leaves in it can reach the next.
class ClientStateTest : public FreshStateTest<&ResetClientStatics> {
protected:
    ClientSession session;
};

} // namespace Tazmerin::Testing
