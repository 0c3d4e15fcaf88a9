// Converts packets and records to JSON objects of their properties and back, by walking the same
// `Visit` list that the wire codec walks, so a property is named, ordered and typed alike in
// bytes and in JSON.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/field_codec.h"
#include "protocol/packet_traits.h"

namespace Tazmerin::Tools {

// Objects keep their properties in wire order.
using Json = nlohmann::ordered_json;

// Input JSON that does not describe a packet of the named type; the message names the property.
class PacketJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses JSON text. A key given twice in one object is refused, where a plain parse would keep
// only the last value without a word.
Json ParseJson(std::string_view text);

// A float as JSON: the shortest decimal that reads back as the same float, or one of the
// strings "NaN", "Infinity" and "-Infinity", which JSON numbers cannot hold.
Json FloatToJson(float value);

// Readers of one JSON value of a property kind; `path` names the property in errors.
bool BoolFromJson(const Json& value, const std::string& path);
std::uint8_t ByteFromJson(const Json& value, const std::string& path);
std::int16_t ShortFromJson(const Json& value, const std::string& path);
std::int32_t IntFromJson(const Json& value, const std::string& path);
float FloatFromJson(const Json& value, const std::string& path);
// `limited` applies the length limit of packet string properties.
std::string StringFromJson(const Json& value, const std::string& path, bool limited);
// The elements of an array property, null standing for an absent (empty) array; refuses more
// elements than a 16-bit count can hold.
const Json::array_t& ArrayFromJson(const Json& value, const std::string& path);
// A JSON object, the properties of a packet or record.
const Json::object_t& ObjectFromJson(const Json& value, const std::string& path);

// Refuses a key of `object` that is not among `names`.
void RequireKnownNames(const Json::object_t& object, const std::vector<std::string_view>& names,
                       const std::string& path);

namespace detail {

using TazmerinServer::Common::IntArray;
using TazmerinServer::Common::IsRecordArray;
using TazmerinServer::Common::IsRecordList;
using TazmerinServer::Common::WireRecord;

template <class T>
Json ObjectToJson(const T& value);

class ToJsonVisitor {
public:
    explicit ToJsonVisitor(Json& object) : _object(object) {}

    template <class Field>
    void operator()(std::string_view name, const Field& field)
    {
        _object[std::string(name)] = ValueToJson(field);
    }

private:
    template <class Field>
    static Json ValueToJson(const Field& field)
    {
        if constexpr (std::is_same_v<Field, float>) {
            return FloatToJson(field);
        } else if constexpr (std::is_same_v<Field, IntArray>) {
            return Json(field);
        } else if constexpr (WireRecord<Field>) {
            return ObjectToJson(field);
        } else if constexpr (IsRecordArray<Field>::value || IsRecordList<Field>::value) {
            Json array = Json::array();
            for (const auto& record : field) {
                array.push_back(ObjectToJson(record));
            }
            return array;
        } else {
            static_assert(std::is_arithmetic_v<Field> || std::is_same_v<Field, std::string>);
            return Json(field);
        }
    }

    Json& _object;
};

class FromJsonVisitor {
public:
    FromJsonVisitor(const Json::object_t& object, std::string path, bool limitStrings)
        : _object(object), _path(std::move(path)), _limitStrings(limitStrings)
    {
    }

    template <class Field>
    void operator()(std::string_view name, Field& field)
    {
        Names.push_back(name);
        const auto found = _object.find(std::string(name));
        if (found != _object.end()) {
            field = ValueFromJson<Field>(found->second, _path + "." + std::string(name));
        }
    }

    std::vector<std::string_view> Names;

private:
    template <class Field>
    Field ValueFromJson(const Json& value, const std::string& path) const;

    const Json::object_t& _object;
    std::string _path;
    bool _limitStrings;
};

// Fills a packet or record from the JSON object of its properties; absent ones stay zero.
template <class T>
T ObjectFromJsonAs(const Json& json, const std::string& path, bool limitStrings)
{
    const Json::object_t& object = ObjectFromJson(json, path);
    T value{};
    FromJsonVisitor visitor(object, path, limitStrings);
    T::Visit(value, visitor);
    RequireKnownNames(object, visitor.Names, path);
    return value;
}

template <class Field>
Field FromJsonVisitor::ValueFromJson(const Json& value, const std::string& path) const
{
    if constexpr (std::is_same_v<Field, bool>) {
        return BoolFromJson(value, path);
    } else if constexpr (std::is_same_v<Field, std::uint8_t>) {
        return ByteFromJson(value, path);
    } else if constexpr (std::is_same_v<Field, std::int16_t>) {
        return ShortFromJson(value, path);
    } else if constexpr (std::is_same_v<Field, std::int32_t>) {
        return IntFromJson(value, path);
    } else if constexpr (std::is_same_v<Field, float>) {
        return FloatFromJson(value, path);
    } else if constexpr (std::is_same_v<Field, std::string>) {
        return StringFromJson(value, path, _limitStrings);
    } else if constexpr (std::is_same_v<Field, IntArray>) {
        const Json::array_t& elements = ArrayFromJson(value, path);
        IntArray result;
        result.reserve(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            result.push_back(IntFromJson(elements[i], path + "[" + std::to_string(i) + "]"));
        }
        return result;
    } else if constexpr (WireRecord<Field>) {
        return ObjectFromJsonAs<Field>(value, path, false);
    } else {
        static_assert(IsRecordArray<Field>::value || IsRecordList<Field>::value, "unknown property kind");
        const Json::array_t& elements = ArrayFromJson(value, path);
        Field result;
        result.reserve(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            using Record = typename Field::value_type;
            result.push_back(ObjectFromJsonAs<Record>(elements[i], path + "[" + std::to_string(i) + "]", false));
        }
        return result;
    }
}

template <class T>
void AppendProperties(Json& object, const T& value)
{
    ToJsonVisitor visitor(object);
    T::Visit(value, visitor);
}

template <class T>
Json ObjectToJson(const T& value)
{
    Json object = Json::object();
    AppendProperties(object, value);
    return object;
}

} // namespace detail

// `{"type": "<class name>", <properties in wire order>}`.
template <TazmerinServer::Common::WirePacket P>
Json PacketToJson(const P& packet)
{
    Json object = Json::object();
    object["type"] = std::string(P::TypeName);
    detail::AppendProperties(object, packet);
    return object;
}

// The packet described by a JSON object of its properties by name; a property left out keeps
// its zero value. Throws PacketJsonError for unknown names, wrong kinds and values the wire
// cannot carry.
template <TazmerinServer::Common::WirePacket P>
P PacketFromJson(const Json& properties)
{
    return detail::ObjectFromJsonAs<P>(properties, std::string(P::TypeName), true);
}

} // namespace Tazmerin::Tools
