// PLACEHOLDER (replaced by the settings-popups branch at merge).
#pragma once
#include "engine/core/component.h"
class SettingsButton final : public Tazmerin::Engine::Behaviour {};
