// The bytes of outgoing packets: a growable buffer that is kept and reused, so that encoding a
// packet allocates nothing once the buffer has grown to the largest message. Unlike a vector
// it never zero-fills: a packet reserves its whole size at once and is written through a
// pointer into that space. The transport sends straight from View().
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace TazmerinServer::Common {

class WireBuffer {
public:
    WireBuffer() = default;
    explicit WireBuffer(std::size_t capacity) { Grow(capacity); }

    void Clear() { _size = 0; }

    // Counts `bytes` more bytes as written and returns where they go; the caller fills them.
    std::uint8_t* Extend(std::size_t bytes)
    {
        if (_capacity - _size < bytes) {
            Grow(bytes);
        }
        std::uint8_t* const at = _data.get() + _size;
        _size += bytes;
        return at;
    }

    std::span<const std::uint8_t> View() const { return {_data.get(), _size}; }
    std::size_t Size() const { return _size; }
    std::size_t Capacity() const { return _capacity; }

private:
    // Makes room for `bytes` more, at least doubling, keeping what is written.
    void Grow(std::size_t bytes)
    {
        const std::size_t capacity = std::max({_size + bytes, 2 * _capacity, std::size_t{64}});
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        if (_size > 0) {
            std::copy(_data.get(), _data.get() + _size, grown.get());
        }
        _data = std::move(grown);
        _capacity = capacity;
    }

    std::unique_ptr<std::uint8_t[]> _data;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

} // namespace TazmerinServer::Common
