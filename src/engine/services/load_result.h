// What a loader hands back: the loaded thing, or none and why (for the log or a message).
#pragma once

#include <memory>
#include <string>

namespace Tazmerin::Engine {

template <typename T>
struct LoadResult {
    std::shared_ptr<T> Value;
    std::string Error;

    static LoadResult Failed(std::string error) { return {nullptr, std::move(error)}; }
    explicit operator bool() const { return Value != nullptr; }
};

} // namespace Tazmerin::Engine
