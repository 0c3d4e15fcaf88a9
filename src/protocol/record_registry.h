// The record kinds a decoder knows, each with a factory for an empty instance. A packet that
// holds a record of a kind nobody registered cannot be decoded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "protocol/packet_traits.h"

namespace TazmerinServer::Common {

class RecordRegistry {
public:
    template <WireRecord R>
    void Register(std::function<R()> factory)
    {
        _factories[R::TypeId] = std::make_shared<std::function<R()>>(std::move(factory));
    }

    template <WireRecord R>
    const std::function<R()>* Find() const
    {
        const auto found = _factories.find(R::TypeId);
        return found == _factories.end() ? nullptr : static_cast<const std::function<R()>*>(found->second.get());
    }

private:
    std::unordered_map<std::uint64_t, std::shared_ptr<void>> _factories;
};

} // namespace TazmerinServer::Common
