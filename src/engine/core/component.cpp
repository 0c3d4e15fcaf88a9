/*
 * Forwards a component's requests to the application reached through its node: deferred
 * destruction, lifecycle updates after an enabled change, and coroutines keyed by the component's
 * address. App() does not check the node, so its callers need an attached component;
 * IsActiveAndEnabled and SetEnabledFlag test for one first.
 */
#include "engine/core/component.h"

#include "engine/core/application.h"
#include "engine/core/lifecycle.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {

Application& Component::App() const { return _node->App(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _node && _node->ActiveInHierarchy(); }

void Component::Destroy(Engine::Node& node) const { App().Destroy(node); }
void Component::Destroy(Engine::Node& node, float delaySeconds) const { App().Destroy(node, delaySeconds); }
void Component::Destroy(Component& component) const { App().Destroy(component); }

void Component::SetEnabledFlag(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    if (!_node) {
        return;
    }
    // Inside a build scope the node is only queued, so the new flag takes effect when the scope
    // closes.
    if (!App()._buildScopes.empty()) {
        App().RequestSync(*_node);
        return;
    }
    Lifecycle::SyncComponent(*this);
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine coroutine)
{
    if (!IsActiveAndEnabled() || BeingDestroyed()) {
        Log::Error("A coroutine cannot start on '" + GetNode().Path() + "': its behaviour is not active and enabled");
        return {};
    }
    // Owners are compared by address, so starting and stopping must pass the same Component base
    // pointer.
    return App().Coroutines().Start(std::move(coroutine), static_cast<const Component*>(this));
}

void Behaviour::StopCoroutine(const CoroutineHandle& handle)
{
    App().Coroutines().Stop(handle, static_cast<const Component*>(this));
}

void Behaviour::StopAllCoroutines() { App().Coroutines().StopAll(static_cast<const Component*>(this)); }

} // namespace Tazmerin::Engine
