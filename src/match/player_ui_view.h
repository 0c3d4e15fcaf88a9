// One player's seat on the match screen: avatar, name, hearts, last word, score, combo with its
// effect, and the marks for elimination and disconnection. It shows what it is told.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/template.h"

namespace Tazmerin::Engine {
class Image;
class Node;
class Text;
class ParticleBurst;
} // namespace Tazmerin::Engine

class PlayerUIView final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kHeartSeconds = 0.3f;
    static constexpr float kShakeSeconds = 0.6f;
    static constexpr float kEliminatedAlpha = 0.3f;
    static constexpr int kEffectFromCombo = 5;

    Tazmerin::Engine::Image* Background = nullptr;
    Tazmerin::Engine::Image* Circle = nullptr;
    Tazmerin::Engine::Image* ClientImage = nullptr;
    Tazmerin::Engine::Image* PlayerIcon = nullptr;
    Tazmerin::Engine::Text* PlayerNameLabel = nullptr;
    Tazmerin::Engine::Text* LastThingTyped = nullptr;
    Tazmerin::Engine::Text* WordScoreLabel = nullptr;
    Tazmerin::Engine::Node* HeartPanel = nullptr;
    Tazmerin::Engine::Template<Tazmerin::Engine::Node> HeartTemplate;
    Tazmerin::Engine::Text* ComboText = nullptr;
    Tazmerin::Engine::Node* ComboEffect = nullptr;
    Tazmerin::Engine::Template<Tazmerin::Engine::ParticleBurst> ExplosionEffect;
    Tazmerin::Engine::Image* DisconnectImage = nullptr;

    // The name, shown literally; one too long for the card is cut, and a cut keeps the digits at
    // its end (they tell guests apart: "Guest58…3127", not "Guest58…").
    void SetName(std::string_view name);
    void SetHealth(int health);
    void IncreaseHealth();
    // Removes the first heart that is not already going; with none left it only shakes.
    void DecreaseHealth();
    void SetCombo(int comboCount);
    void SetComboCount(int comboCount);
    void SetWordScore(int score);
    void Eliminated();
    // Shows the disconnection mark.
    void Disconnected();

    // Hearts that are not on their way out.
    int HeartCount() const;
};
