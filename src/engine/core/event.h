// Events: lists of callbacks called synchronously in subscription order. Subscribing returns an
// RAII `Subscription`; dropping it unsubscribes. Handlers may subscribe or unsubscribe (themselves
// or others) while the event is being raised, and an event may die before its subscriptions.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tazmerin::Engine {

namespace Detail {

// What a subscription needs to remove itself without knowing the event's argument types.
class EventStateBase {
public:
    virtual ~EventStateBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
};

} // namespace Detail

// Keeps one handler subscribed while it lives. Movable, not copyable; `Reset` unsubscribes early.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Detail::EventStateBase> state, std::uint64_t id) : _state(std::move(state)), _id(id) {}
    Subscription(Subscription&& other) noexcept
        : _state(std::move(other._state)), _id(std::exchange(other._id, 0))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _state = std::move(other._state);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (auto state = _state.lock()) {
            state->Remove(_id);
        }
        _state.reset();
        _id = 0;
    }
    // True while the event lives and this handler is on it.
    bool Active() const { return _id != 0 && !_state.expired(); }

private:
    std::weak_ptr<Detail::EventStateBase> _state;
    std::uint64_t _id = 0;
};

// Several subscriptions dropped together, for a screen that subscribes to many events.
class SubscriptionSet {
public:
    void Add(Subscription subscription) { _items.push_back(std::move(subscription)); }
    SubscriptionSet& operator+=(Subscription subscription)
    {
        Add(std::move(subscription));
        return *this;
    }
    void Clear() { _items.clear(); }
    bool Empty() const { return _items.empty(); }

private:
    std::vector<Subscription> _items;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler handler)
    {
        const std::uint64_t id = ++_state->nextId;
        _state->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return Subscription(_state, id);
    }

    // Calls the handlers subscribed when the raise began, in subscription order; a handler removed
    // during the raise is not called after its removal; one added during the raise waits for the next.
    void Raise(Args... args) const
    {
        std::shared_ptr<State> state = _state; // keeps the list alive if a handler destroys the event
        const std::size_t count = state->entries.size();
        ++state->raising;
        for (std::size_t i = 0; i < count; ++i) {
            if (state->entries[i].id == 0) {
                continue;
            }
            // Held by value: the list may grow (and move its entries) while the handler runs.
            std::shared_ptr<Handler> handler = state->entries[i].handler;
            (*handler)(args...);
        }
        if (--state->raising == 0) {
            state->Compact();
        }
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    std::size_t HandlerCount() const
    {
        std::size_t n = 0;
        for (const auto& entry : _state->entries) {
            n += entry.id != 0 ? 1 : 0;
        }
        return n;
    }
    bool Empty() const { return HandlerCount() == 0; }
    // Drops every handler; their subscriptions become inactive.
    void Clear()
    {
        for (auto& entry : _state->entries) {
            entry.id = 0;
        }
        if (_state->raising == 0) {
            _state->Compact();
        }
    }

private:
    struct Entry {
        std::uint64_t id; // 0 once removed
        std::shared_ptr<Handler> handler;
    };
    struct State final : Detail::EventStateBase {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
        int raising = 0;

        void Remove(std::uint64_t id) override
        {
            for (auto& entry : entries) {
                if (entry.id == id) {
                    entry.id = 0;
                    if (raising == 0) {
                        Compact();
                    }
                    return;
                }
            }
        }
        void Compact()
        {
            std::erase_if(entries, [](const Entry& entry) { return entry.id == 0; });
        }
    };

    std::shared_ptr<State> _state;
};

} // namespace Tazmerin::Engine
