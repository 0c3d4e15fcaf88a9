// A name for one fact of the session state in use (session_state.h) that reads and writes like
// the field it stands for: `MatchmakingService::CurrentRoom = room`, `if (UserData::LoggedIn)`,
// `GameSetup::LocalPlayerId != -1`. It holds nothing itself, so two views of the same fact always
// agree. It cannot be copied: `auto room = MatchmakingService::CurrentRoom;` would keep the view,
// not the room, so a copy of the value is taken by its type (`std::shared_ptr<Lobby> room = ...`).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "session/session_state.h"

namespace Tovik::Tazmerin::Session::Detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class Member>
struct MemberType;
template <class T>
struct MemberType<T SessionState::*> {
    using Type = T;
};

} // namespace Tovik::Tazmerin::Session::Detail

template <auto Member>
class SessionView {
public:
    using Value = typename Tovik::Tazmerin::Session::Detail::MemberType<decltype(Member)>::Type;

    SessionView() = default;
    SessionView(const SessionView&) = delete;
    SessionView& operator=(const SessionView&) = delete;

    Value& Get() const { return SessionState::Current().*Member; }
    operator Value&() const { return Get(); }

    template <class U>
        requires std::is_assignable_v<Value&, U&&>
    const SessionView& operator=(U&& value) const
    {
        Get() = std::forward<U>(value);
        return *this;
    }

    // For the current room: `MatchmakingService::CurrentRoom->Players`, `if (CurrentRoom)`.
    auto operator->() const
        requires Tovik::Tazmerin::Session::Detail::IsSharedPtr<Value>::value
    {
        return Get().get();
    }
    auto get() const
        requires Tovik::Tazmerin::Session::Detail::IsSharedPtr<Value>::value
    {
        return Get().get();
    }
    void reset() const
        requires Tovik::Tazmerin::Session::Detail::IsSharedPtr<Value>::value
    {
        Get().reset();
    }
    explicit operator bool() const
        requires Tovik::Tazmerin::Session::Detail::IsSharedPtr<Value>::value
    {
        return static_cast<bool>(Get());
    }

    friend bool operator==(const SessionView& view, const Value& value) { return view.Get() == value; }
    friend bool operator==(const SessionView& view, std::nullptr_t)
        requires Tovik::Tazmerin::Session::Detail::IsSharedPtr<Value>::value
    {
        return view.Get() == nullptr;
    }
};
