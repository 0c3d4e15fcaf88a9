// Templates: a template is a factory that builds a node tree under a parent and returns its
// controller (not a clone of an existing tree). `InstantiateTemplate<T>` pairs a template with the
// container its copies go into.
#pragma once

#include <functional>
#include <string>

#include "engine/core/application.h"
#include "engine/services/log.h"
#include "engine/core/node.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {

template <class T>
class Template {
public:
    // Builds the copy under the given parent and returns its controller.
    using Builder = std::function<T&(Node& parent)>;

    Template() = default;
    Template(Builder builder) : _builder(std::move(builder)) {}

    explicit operator bool() const { return static_cast<bool>(_builder); }

    // Builds a copy as the last child(ren) of `parent`. Its lifecycle (Awake, OnEnable) runs when
    // the builder returns, so the builder may wire fields first. Null (logged) for an empty template.
    T* Instantiate(Node& parent) const
    {
        if (!_builder) {
            Log::Error("Instantiating an empty template under '" + parent.Path() + "'");
            return nullptr;
        }
        BuildScope scope(parent.App());
        return &_builder(parent);
    }

private:
    Builder _builder;
};

template <class T>
struct InstantiateTemplate {
    Engine::Template<T> Template;
    Weak<Node> Container;

    // A new copy under `Container`; null (logged) when the container is gone or the template empty.
    T* Instantiate() const
    {
        Node* container = Container.Get();
        if (!container) {
            Log::Error("Instantiating a template whose container is gone");
            return nullptr;
        }
        return Template.Instantiate(*container);
    }
};

} // namespace Tazmerin::Engine
