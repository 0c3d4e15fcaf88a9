// Packets with a distinct, non-default value in every wire property, made by walking the type's
// own field declaration, and the check that a packet holds exactly those values. A property the
// codec loses, truncates or reads into the wrong place comes back as something else.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "protocol/packet_traits.h"

namespace Tazmerin::Testing {

using TazmerinServer::Common::IntArray;
using TazmerinServer::Common::WireRecord;

// Records in every record array or list of a sample; more than one shows the count is sent.
inline constexpr int kSampleRecords = 2;

// The value of the n-th property visited, never the type's default and wide enough to need
// every byte of its encoding (signed values below zero, text beyond ASCII).
template <class Field>
Field SampleValue(int n)
{
    if constexpr (std::is_same_v<Field, bool>) {
        return true;
    } else if constexpr (std::is_same_v<Field, std::uint8_t>) {
        return static_cast<std::uint8_t>(200 + n % 50);
    } else if constexpr (std::is_same_v<Field, std::int16_t>) {
        return static_cast<std::int16_t>(-1000 - n);
    } else if constexpr (std::is_same_v<Field, std::int32_t>) {
        return -0x01020300 - n;
    } else if constexpr (std::is_same_v<Field, float>) {
        return static_cast<float>(n) + 0.25f;
    } else if constexpr (std::is_same_v<Field, std::string>) {
        return "ğ\"" + std::to_string(n);
    } else {
        static_assert(std::is_same_v<Field, IntArray>, "no sample value for this property type");
        return IntArray{n, -n, 0x7fffffff};
    }
}

template <class Field>
concept RecordSequence = requires { typename Field::value_type; } && WireRecord<typename Field::value_type>;

// Sets every property it visits to its sample value, counting properties across records.
class SampleFiller {
public:
    template <class Field>
    void operator()(std::string_view, Field& field)
    {
        if constexpr (WireRecord<Field>) {
            Field::Visit(field, *this);
        } else if constexpr (RecordSequence<Field>) {
            field.clear();
            for (int i = 0; i < kSampleRecords; ++i) {
                (*this)("", field.emplace_back());
            }
        } else {
            field = SampleValue<Field>(++_count);
        }
    }

private:
    int _count = 0;
};

// Expects every property it visits to hold the value SampleFiller gave it.
class SampleChecker {
public:
    explicit SampleChecker(std::string_view typeName) : _typeName(typeName) {}

    template <class Field>
    void operator()(std::string_view name, const Field& field)
    {
        if constexpr (WireRecord<Field>) {
            Field::Visit(field, *this);
        } else if constexpr (RecordSequence<Field>) {
            ASSERT_EQ(field.size(), static_cast<std::size_t>(kSampleRecords)) << _typeName << "." << name;
            for (const auto& record : field) {
                (*this)(name, record);
            }
        } else {
            EXPECT_EQ(field, SampleValue<Field>(++_count)) << _typeName << "." << name;
        }
    }

private:
    std::string_view _typeName;
    int _count = 0;
};

// A packet or record with a sample value in every wire property.
template <class T>
T Sample()
{
    T value{};
    SampleFiller filler;
    T::Visit(value, filler);
    return value;
}

template <class T>
void ExpectSample(const T& value)
{
    SampleChecker checker(T::TypeName);
    T::Visit(value, checker);
}

} // namespace Tazmerin::Testing
