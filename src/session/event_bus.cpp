/*
 * Defines the one program-wide instance of each event, which subscribers and raisers share, and
 * empties them together on request.
 */
#include "session/event_bus.h"

Tazmerin::Engine::Event<float> EventBus::OnExperienceChanged;
Tazmerin::Engine::Event<int> EventBus::OnLevelChanged;
Tazmerin::Engine::Event<int> EventBus::OnCoinChanged;
Tazmerin::Engine::Event<int> EventBus::OnEmeraldChanged;
Tazmerin::Engine::Event<int> EventBus::OnCrownCountChanged;
Tazmerin::Engine::Event<> EventBus::OnVolumeChanged;
Tazmerin::Engine::Event<> EventBus::OnLanguageChanged;
Tazmerin::Engine::Event<> EventBus::OnDisplayChanged;
// Callbacks receive a reference, so one that needs the answer after returning must copy it.
Tazmerin::Engine::Event<const TazmerinServer::Common::Packets::Response::LoginResponse&> EventBus::OnLogin;

// The events are listed by hand: a new one needs its own Clear here, or its callbacks outlive the
// reset.
void EventBus::Reset()
{
    OnExperienceChanged.Clear();
    OnLevelChanged.Clear();
    OnCoinChanged.Clear();
    OnEmeraldChanged.Clear();
    OnCrownCountChanged.Clear();
    OnVolumeChanged.Clear();
    OnLanguageChanged.Clear();
    OnDisplayChanged.Clear();
    OnLogin.Clear();
}
