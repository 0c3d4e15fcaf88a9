// Counts every allocation made through operator new in the test binary that includes this file.
// Include it from exactly one source file of a binary: it replaces the global operator new.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace Tazmerin::Testing {

inline std::atomic<long>& AllocationCounter()
{
    static std::atomic<long> count{0};
    return count;
}

// Allocations so far.
inline long AllocationCount() { return AllocationCounter().load(std::memory_order_relaxed); }

} // namespace Tazmerin::Testing

// The replacement pairs malloc with free; GCC cannot see that once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    Tazmerin::Testing::AllocationCounter().fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
