// libsodium must be initialised once before use; this does it on first call, from any thread.
#pragma once

namespace Tazmerin::Engine {

// Whether libsodium is ready (false only if its initialisation failed, which is logged once).
bool SodiumReady();

} // namespace Tazmerin::Engine
