#include "match/phone_keyboard.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/services/log.h"
#include "engine/ui/text.h"

namespace {

// The platform's Java bridge; this build has none, so reaching the activity fails.
void CurrentActivity()
{
    throw std::runtime_error("The Android bridge is not available on this platform");
}

} // namespace

void PhoneKeyboard::Start()
{
    try {
        CurrentActivity();
    } catch (const std::exception& error) {
        // A fact about the build, not about the match: said once per run, in the log.
        static bool logged = false;
        if (!std::exchange(logged, true)) {
            Tazmerin::Engine::Log::Info(std::string("Phone keyboard bridge: ") + error.what());
        }
        if (Text != nullptr) {
            Text->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
            Text->SetText(error.what());
        }
    }
}
