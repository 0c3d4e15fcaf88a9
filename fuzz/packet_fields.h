// Flattens a packet's wire properties (records and arrays included) into a list of plain values
// by walking its `Visit`, so that two packets can be compared field by field without going
// through the codec that is being checked.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "protocol/packet_traits.h"

namespace Tazmerin::Fuzz {

using TazmerinServer::Common::IntArray;
using TazmerinServer::Common::WireRecord;

// One value in visiting order: a number (floats by bit pattern, so that NaN equals itself) or a
// string; a count stands before the elements of every array.
struct FieldValue {
    std::string_view Name;
    std::variant<std::uint64_t, std::string> Value;

    bool operator==(const FieldValue&) const = default;
};

using FieldValues = std::vector<FieldValue>;

class FieldFlattener {
public:
    explicit FieldFlattener(FieldValues& out) : _out(out) {}

    template <class Number>
        requires std::is_arithmetic_v<Number>
    void operator()(std::string_view name, const Number& value)
    {
        if constexpr (std::is_same_v<Number, float>) {
            Add(name, std::bit_cast<std::uint32_t>(value));
        } else if constexpr (std::is_signed_v<Number>) {
            Add(name, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
        } else {
            Add(name, static_cast<std::uint64_t>(value));
        }
    }

    void operator()(std::string_view name, const std::string& value) { _out.push_back({name, value}); }

    void operator()(std::string_view name, const IntArray& values)
    {
        Add(name, values.size());
        for (const std::int32_t value : values) {
            (*this)(name, value);
        }
    }

    template <WireRecord R>
    void operator()(std::string_view, const R& record)
    {
        R::Visit(record, *this);
    }

    template <WireRecord R>
    void operator()(std::string_view name, const std::vector<R>& records)
    {
        Add(name, records.size());
        for (const R& record : records) {
            (*this)(name, record);
        }
    }

private:
    void Add(std::string_view name, std::uint64_t value) { _out.push_back({name, value}); }

    FieldValues& _out;
};

// Every wire value of a packet or record, in visiting order.
template <class T>
FieldValues FlattenFields(const T& packet)
{
    FieldValues values;
    FieldFlattener flattener(values);
    T::Visit(packet, flattener);
    return values;
}

} // namespace Tazmerin::Fuzz
