// An event whose handlers may be added and removed from any thread while it is being raised.
// The handler list is immutable: each subscribe or unsubscribe builds a new list and swaps it
// in with one compare-and-swap, retried until no other change came between. Raising calls the
// handlers of the list as it was when the raise began, in subscription order, skipping those
// removed meanwhile. Subscriptions are the engine's RAII handles.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event.h"

template <class... Args>
class ConcurrentEvent {
public:
    using Handler = std::function<void(Args...)>;

    ConcurrentEvent() : _state(std::make_shared<State>()) {}
    ConcurrentEvent(const ConcurrentEvent&) = delete;
    ConcurrentEvent& operator=(const ConcurrentEvent&) = delete;

    Tazmerin::Engine::Subscription Subscribe(Handler handler)
    {
        auto slot = std::make_shared<Slot>(std::move(handler));
        const std::uint64_t id = _state->NextId.fetch_add(1) + 1;
        _state->Replace([&](const List& current) {
            List next = current;
            next.push_back({id, slot});
            return next;
        });
        return Tazmerin::Engine::Subscription(_state, id);
    }

    void Raise(Args... args) const
    {
        const std::shared_ptr<const List> handlers = _state->Handlers.load();
        for (const Entry& entry : *handlers) {
            if (entry.Target->Live.load()) {
                entry.Target->Callback(args...);
            }
        }
    }

    std::size_t HandlerCount() const { return _state->Handlers.load()->size(); }

    // Drops every handler (their subscriptions then remove nothing).
    void Clear()
    {
        _state->Replace([](const List& current) {
            for (const Entry& entry : current) {
                entry.Target->Live.store(false);
            }
            return List{};
        });
    }

private:
    struct Slot {
        explicit Slot(Handler h) : Callback(std::move(h)) {}
        Handler Callback;
        std::atomic<bool> Live{true};
    };
    struct Entry {
        std::uint64_t Id;
        std::shared_ptr<Slot> Target;
    };
    using List = std::vector<Entry>;

    struct State final : Tazmerin::Engine::Detail::EventStateBase {
        std::atomic<std::shared_ptr<const List>> Handlers{std::make_shared<const List>()};
        std::atomic<std::uint64_t> NextId{0};

        template <class Change>
        void Replace(Change change)
        {
            std::shared_ptr<const List> current = Handlers.load();
            std::shared_ptr<const List> next;
            do {
                next = std::make_shared<const List>(change(*current));
            } while (!Handlers.compare_exchange_weak(current, next));
        }

        void Remove(std::uint64_t id) override
        {
            Replace([id](const List& current) {
                List next;
                next.reserve(current.size());
                for (const Entry& entry : current) {
                    if (entry.Id == id) {
                        entry.Target->Live.store(false);
                    } else {
                        next.push_back(entry);
                    }
                }
                return next;
            });
        }
    };

    std::shared_ptr<State> _state;
};
