/*
 * Forwards polling, waiting and interrupting to the inbox that the endpoint owns. Constructor and
 * destructor are defined here because EventInbox is only forward-declared in the header.
 */
#include "net/transport/transport_endpoint.h"

#include "net/transport/event_inbox.h"

namespace Tazmerin::Net {

TransportEndpoint::TransportEndpoint(TransportListener& listener)
    : _listener(listener), _inbox(std::make_unique<EventInbox>())
{
}

TransportEndpoint::~TransportEndpoint() = default;

std::size_t TransportEndpoint::Poll() { return _inbox->Dispatch(_listener); }
bool TransportEndpoint::WaitForEvents(std::chrono::milliseconds timeout) { return _inbox->Wait(timeout); }
void TransportEndpoint::Interrupt() { _inbox->Interrupt(); }

} // namespace Tazmerin::Net
