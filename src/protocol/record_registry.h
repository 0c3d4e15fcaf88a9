// The record kinds a decoder knows, each with a factory for an empty instance. A packet that
// holds a record of a kind nobody registered cannot be decoded.
//
// A factory makes the same empty record every time it is called. One is made when the kind is
// registered and kept: a record the decoder reads over in place is first set to it, which
// gives the value a new record would have while keeping the storage of its strings. A record
// that was made or set so by the kinds registered now already holds that value in every
// property the wire does not carry, so the decoder sets it again only when `Generation` has
// changed since.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "protocol/packet_traits.h"

namespace TazmerinServer::Common {

template <WireRecord R>
struct RecordKind {
    explicit RecordKind(std::function<R()> factory) : Factory(std::move(factory)), Empty(Factory()) {}

    std::function<R()> Factory;
    R Empty;
};

class RecordRegistry {
public:
    template <WireRecord R>
    void Register(std::function<R()> factory)
    {
        auto kind = std::make_shared<RecordKind<R>>(std::move(factory));
        ++_generation;
        for (Entry& entry : _kinds) {
            if (entry.TypeId == R::TypeId) {
                entry.Kind = std::move(kind);
                return;
            }
        }
        _kinds.push_back({R::TypeId, std::move(kind)});
    }

    // Looked up for every record property decoded; the protocol has three kinds, so a short
    // walk beats hashing.
    template <WireRecord R>
    const RecordKind<R>* Find() const
    {
        for (const Entry& entry : _kinds) {
            if (entry.TypeId == R::TypeId) {
                return static_cast<const RecordKind<R>*>(entry.Kind.get());
            }
        }
        return nullptr;
    }

    // Changes whenever a kind is registered, whether new or in place of another.
    std::uint64_t Generation() const { return _generation; }

private:
    struct Entry {
        std::uint64_t TypeId = 0;
        std::shared_ptr<void> Kind;
    };

    std::vector<Entry> _kinds;
    std::uint64_t _generation = 0;
};

} // namespace TazmerinServer::Common
