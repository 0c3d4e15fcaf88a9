// One row of the room browser: the room's title, its players out of 8, its word language and
// its game caption. A click reports the room's code to whoever listens (the lobby manager).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "protocol/records.h"

namespace Tazmerin::Engine {
class Button;
class Text;
} // namespace Tazmerin::Engine

class LobbyView final : public Tazmerin::Engine::Behaviour {
public:
    // Raised by every row with the clicked room's code.
    static inline Tazmerin::Engine::Event<const std::string&> LobbySelected;

    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LobbyName;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LobbyPlayerCount;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LanguageText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Mode;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> RowButton;
    TazmerinServer::Common::LobbyInfo Room;

    void UpdateDetails(const TazmerinServer::Common::LobbyInfo& room);
    void Init(const TazmerinServer::Common::LobbyInfo& room) { UpdateDetails(room); }
    void Clicked();

protected:
    void Awake() override;

private:
    Tazmerin::Engine::Subscription _click;
};
