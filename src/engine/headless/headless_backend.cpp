/*
 * Runs the queued input actions at each poll and counts renders.
 */
#include "engine/headless/headless_backend.h"

#include "engine/core/application.h"

namespace Tazmerin::Engine::Headless {

void HeadlessBackend::PollInput(Application& app)
{
    // Taken out first, so actions queued meanwhile wait for the next poll.
    std::vector<std::function<void(Input&)>> actions = std::move(_queued);
    _queued.clear();
    for (auto& action : actions) {
        action(app.Input());
    }
}

void HeadlessBackend::Render(Application&) { ++_renders; }

} // namespace Tazmerin::Engine::Headless
