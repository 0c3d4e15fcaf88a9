// The name by which the lobby, chat, gift and match screens read and write the current room (a
// view onto the session state, which holds it once), and the fixed table of the word languages
// rooms are played in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "session/lobby.h"
#include "session/session_view.h"

// One word language: the id rooms carry, the key of its display name and the culture typed
// words are upper-cased with.
struct GameLanguage {
    std::uint8_t Id = 0;
    std::string LocalizeName;
    std::string CultureInfo;
};

class MatchmakingService {
public:
    MatchmakingService() = delete;

    // The session's current room (the one NetworkRoomEventListener::CurrentRoom names too).
    static constexpr SessionView<&SessionState::CurrentRoom> CurrentRoom{};
    // The session's MatchRoomCode: the room whose match this client went to play.
    static constexpr SessionView<&SessionState::MatchRoomCode> MatchRoomCode{};

    // English, Turkish, French, Portuguese and Spanish; the index is the id.
    static std::span<const GameLanguage> Languages()
    {
        static const std::array<GameLanguage, 5> languages{{
            {0, "LANGUAGE_ENGLISH", "en-US"},
            {1, "LANGUAGE_TURKISH", "tr-TR"},
            {2, "LANG_FRENCH", "fr-FR"},
            {3, "LANG_PORT", "pt-BR"},
            {4, "LANG_ESPANOL", "es-ES"},
        }};
        return languages;
    }

    // The entry with this id, or null for an id the table does not hold (the server may send any).
    static const GameLanguage* GetLanguage(std::uint8_t id)
    {
        for (const GameLanguage& language : Languages()) {
            if (language.Id == id) {
                return &language;
            }
        }
        return nullptr;
    }
};
