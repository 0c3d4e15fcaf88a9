// What makes a type a packet or a record of the wire protocol: a full name, its identifier, and
// one `Visit` that lists its wire properties in order, written by TAZMERIN_FIELDS from the same
// list that declares the members. That list drives encoding, decoding and every tool that prints
// or parses packets, so the two directions cannot drift.
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>
#include <vector>

#include "protocol/type_identifier.h"

namespace TazmerinServer::Common {

// A packet type: `Visit(self, visitor)` calls `visitor(name, self.Field)` for each wire property.
template <class T>
concept WirePacket = requires {
    { T::FullName } -> std::convertible_to<std::string_view>;
    { T::TypeId } -> std::convertible_to<std::uint64_t>;
    { T::IsRecord } -> std::convertible_to<bool>;
} && !T::IsRecord;

// A record that travels inside packets, in its own field order.
template <class T>
concept WireRecord = requires {
    { T::FullName } -> std::convertible_to<std::string_view>;
    { T::TypeId } -> std::convertible_to<std::uint64_t>;
    { T::IsRecord } -> std::convertible_to<bool>;
} && T::IsRecord;

// A record list property: the same bytes as a record array, but decoding reads over the
// entries a reused response object already holds instead of building new ones.
template <WireRecord T>
struct RecordList : std::vector<T> {
    using std::vector<T>::vector;
};

// A record array property.
template <WireRecord T>
using RecordArray = std::vector<T>;

// An int array property.
using IntArray = std::vector<std::int32_t>;

} // namespace TazmerinServer::Common
