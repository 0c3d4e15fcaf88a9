// The parts a component cannot work without. A component's `Dependencies` holds each such part
// as a `Required<T>`: a builder that leaves one out does not compile, and one that hands over
// null stops the program there, naming the part's type and the builder's line, instead of a
// crash frames later or a screen that silently does nothing.
#pragma once

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Tazmerin::Engine {

[[noreturn]] inline void MissingDependency(std::string_view owner, std::string_view part)
{
    std::fprintf(stderr, "missing dependency: %.*s needs %.*s\n", static_cast<int>(owner.size()), owner.data(),
                 static_cast<int>(part.size()), part.data());
    std::abort();
}

// Stops the program when a component wakes before its builder handed it its parts.
inline void RequireBound(bool bound, std::string_view owner)
{
    if (!bound) {
        MissingDependency(owner, "Bind(Dependencies)");
    }
}

template <class T> std::string ReadableTypeName()
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name != nullptr ? std::string(name.get()) : std::string(typeid(T).name());
}

template <class T> class Required {
public:
    // Where it is handed over is where a null part is reported.
    Required(T* part, const char* file = __builtin_FILE(), int line = __builtin_LINE()) : _part(part)
    {
        if (part == nullptr) {
            MissingDependency(std::string(file) + ":" + std::to_string(line), ReadableTypeName<T>());
        }
    }
    Required(T& part) : _part(&part) {}

    T* operator->() const { return _part; }
    T& operator*() const { return *_part; }
    T* Get() const { return _part; }

private:
    T* _part;
};

} // namespace Tazmerin::Engine
