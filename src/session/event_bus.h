// Application-wide events: the profile's amounts changing, the volume, the interface language and
// the window settings changing, and a completed sign-in. Each is a list of callbacks called in subscription order;
// raising one with no callback does nothing. Main thread only.
#pragma once

#include "engine/core/event.h"
#include "protocol/responses.h"

class EventBus {
public:
    EventBus() = delete;

    static Tazmerin::Engine::Event<float> OnExperienceChanged;
    static Tazmerin::Engine::Event<int> OnLevelChanged;
    static Tazmerin::Engine::Event<int> OnCoinChanged;
    static Tazmerin::Engine::Event<int> OnEmeraldChanged;
    static Tazmerin::Engine::Event<int> OnCrownCountChanged;
    static Tazmerin::Engine::Event<> OnVolumeChanged;
    static Tazmerin::Engine::Event<> OnLanguageChanged;
    // The stored window settings (fullscreen, UI scale) changed.
    static Tazmerin::Engine::Event<> OnDisplayChanged;
    static Tazmerin::Engine::Event<const TazmerinServer::Common::Packets::Response::LoginResponse&> OnLogin;

    // Drops every callback of every event, so that a test starts from an empty hub.
    static void Reset();
};
