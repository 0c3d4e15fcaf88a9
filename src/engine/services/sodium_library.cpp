/*
 * Calls sodium_init once through a thread-safe static local; the result, failure included, is
 * kept, so it is never retried.
 */
#include "engine/services/sodium_library.h"

#include "engine/services/log.h"

#include <sodium.h>

namespace Tazmerin::Engine {

bool SodiumReady()
{
    static const bool ready = [] {
        if (sodium_init() < 0) {
            Log::Error("libsodium could not be initialised: no secure random numbers or encryption");
            return false;
        }
        return true;
    }();
    return ready;
}

} // namespace Tazmerin::Engine
