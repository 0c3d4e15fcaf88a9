// Safe references to objects of the scene tree that may be destroyed while someone still points
// at them: a `Weak<T>` to a destroyed node or component reads as null and never dangles.
#pragma once

#include <memory>
#include <type_traits>

namespace Tazmerin::Engine {

// Base of everything a `Weak<T>` can point at. Its life token expires when the object dies.
class Trackable {
public:
    Trackable() : _life(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    std::weak_ptr<const void> LifeToken() const { return _life; }

protected:
    ~Trackable() = default;

private:
    std::shared_ptr<const void> _life;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target)
    {
        if (target) {
            _token = target->LifeToken();
            _target = target;
        }
    }
    Weak(T& target) : Weak(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Weak(const Weak<U>& other) : Weak(other.Get())
    {
    }

    // The target, or null once it has been destroyed.
    T* Get() const { return _token.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Weak& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Weak(); }

private:
    std::weak_ptr<const void> _token;
    T* _target = nullptr;
};

} // namespace Tazmerin::Engine
