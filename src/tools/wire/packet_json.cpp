#include "tools/wire/packet_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "protocol/utf8.h"
#include "protocol/wire_reader.h"

namespace Tazmerin::Tools {

namespace {

constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kNegativeInfinity = "-Infinity";

// The offending value as it was written, cut short so that a huge value keeps the error readable.
std::string Shown(const Json& value)
{
    constexpr std::size_t kMaxShown = 40;
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    const std::string_view shown = TazmerinServer::Common::TruncateToUtf16Units(text, kMaxShown);
    return shown.size() < text.size() ? std::string(shown) + "..." : text;
}

[[noreturn]] void ThrowWrongKind(const std::string& path, std::string_view expected, const Json& value)
{
    throw PacketJsonError(path + ": expected " + std::string(expected) + ", got " + value.type_name() + " " +
                          Shown(value));
}

template <class Integer>
[[noreturn]] void ThrowOutOfRange(const std::string& path, std::string_view kind, const Json& value)
{
    throw PacketJsonError(path + ": " + Shown(value) + " is out of range for " + std::string(kind) + " (" +
                          std::to_string(std::numeric_limits<Integer>::min()) + ".." +
                          std::to_string(std::numeric_limits<Integer>::max()) + ")");
}

// An integer property. An integral number written with a fraction (5.0) is accepted as well.
template <class Integer>
Integer IntegerFromJson(const Json& value, const std::string& path, std::string_view kind)
{
    constexpr auto kMin = std::numeric_limits<Integer>::min();
    constexpr auto kMax = std::numeric_limits<Integer>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(kMax)) {
            ThrowOutOfRange<Integer>(path, kind, value);
        }
        return static_cast<Integer>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < kMin || number > kMax) {
            ThrowOutOfRange<Integer>(path, kind, value);
        }
        return static_cast<Integer>(number);
    }
    if (value.is_number_float()) {
        const auto number = value.get<double>();
        if (std::trunc(number) != number) {
            ThrowWrongKind(path, "an integer (" + std::string(kind) + ")", value);
        }
        if (number < kMin || number > kMax) {
            ThrowOutOfRange<Integer>(path, kind, value);
        }
        return static_cast<Integer>(number);
    }
    ThrowWrongKind(path, std::string(kind), value);
}

// Walks parsed text for a key given twice in one object. A separate pass, because the library's
// parse callbacks, which could do it while building, take quadratic time over arrays of objects.
class DuplicateKeyFinder final : public Json::json_sax_t {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool start_object(std::size_t) override
    {
        _openObjects.emplace_back();
        return true;
    }
    bool end_object() override
    {
        _openObjects.pop_back();
        return true;
    }
    bool key(string_t& key) override
    {
        if (!_openObjects.back().insert(key).second) {
            Duplicate = key;
            return false;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

    std::optional<std::string> Duplicate;

private:
    std::vector<std::unordered_set<std::string>> _openObjects;
};

} // namespace

Json ParseJson(std::string_view text)
{
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& error) {
        // Drops the library's "[json.exception.parse_error.101] " tag; the rest says where and why.
        const std::string_view what = error.what();
        const auto tagEnd = what.find("] ");
        throw PacketJsonError("malformed JSON: " +
                              std::string(tagEnd == std::string_view::npos ? what : what.substr(tagEnd + 2)));
    }
    DuplicateKeyFinder finder;
    Json::sax_parse(text, &finder);
    if (finder.Duplicate) {
        throw PacketJsonError("malformed JSON: the key " + Shown(Json(*finder.Duplicate)) +
                              " appears twice in one object");
    }
    return json;
}

Json FloatToJson(float value)
{
    if (std::isnan(value)) {
        return kNaN;
    }
    if (std::isinf(value)) {
        return value > 0 ? kInfinity : kNegativeInfinity;
    }
    // The shortest decimal of the float, held as the double nearest to it: JSON writers print
    // that double as the same short decimal, and readers convert it back to this float. For the
    // rare float where rounding to double and then to float lands elsewhere (7.038531e-26 is one),
    // the float's exact value is kept instead: longer, but it reads back exactly.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double nearest = 0.0;
    std::from_chars(text, written.ptr, nearest);
    if (static_cast<float>(nearest) != value) {
        nearest = value;
    }
    return nearest;
}

bool BoolFromJson(const Json& value, const std::string& path)
{
    if (!value.is_boolean()) {
        ThrowWrongKind(path, "a bool (true or false)", value);
    }
    return value.get<bool>();
}

std::uint8_t ByteFromJson(const Json& value, const std::string& path)
{
    return IntegerFromJson<std::uint8_t>(value, path, "a byte");
}

std::int16_t ShortFromJson(const Json& value, const std::string& path)
{
    return IntegerFromJson<std::int16_t>(value, path, "a short");
}

std::int32_t IntFromJson(const Json& value, const std::string& path)
{
    return IntegerFromJson<std::int32_t>(value, path, "an int");
}

float FloatFromJson(const Json& value, const std::string& path)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == kNaN) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == kInfinity) {
            return std::numeric_limits<float>::infinity();
        }
        if (text == kNegativeInfinity) {
            return -std::numeric_limits<float>::infinity();
        }
    }
    if (!value.is_number()) {
        ThrowWrongKind(path, "a float (a number, \"NaN\", \"Infinity\" or \"-Infinity\")", value);
    }
    // Numbers up to half a step past the largest float still round to it (3.4028235e+38, the
    // shortest text of that float, is one of them); from there on they would be infinite.
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr double kFirstInfinite = 0x1p128 - 0x1p103;
    const auto number = value.get<double>();
    if (std::abs(number) >= kFirstInfinite) {
        throw PacketJsonError(path + ": " + Shown(value) + " is out of range for a float");
    }
    if (std::abs(number) > kMax) {
        return number > 0 ? kMax : -kMax;
    }
    return static_cast<float>(number);
}

std::string StringFromJson(const Json& value, const std::string& path, bool limited)
{
    using TazmerinServer::Common::kMaxStringUtf16Units;
    if (value.is_null()) {
        return {};
    }
    if (!value.is_string()) {
        ThrowWrongKind(path, "a string", value);
    }
    const auto& text = value.get_ref<const std::string&>();
    // The codec would cut a longer text short; refusing it keeps the tool from sending less
    // than it was given.
    const std::size_t units = TazmerinServer::Common::Utf16Length(text);
    if (limited && units > kMaxStringUtf16Units) {
        throw PacketJsonError(path + ": the text is " + std::to_string(units) +
                              " UTF-16 code units long; a packet string holds at most " +
                              std::to_string(kMaxStringUtf16Units));
    }
    return text;
}

const Json::array_t& ArrayFromJson(const Json& value, const std::string& path)
{
    static const Json::array_t kEmpty;
    if (value.is_null()) {
        return kEmpty;
    }
    if (!value.is_array()) {
        ThrowWrongKind(path, "an array", value);
    }
    const auto& elements = value.get_ref<const Json::array_t&>();
    if (elements.size() > TazmerinServer::Common::kMaxCount) {
        throw PacketJsonError(path + ": " + std::to_string(elements.size()) + " elements; an array holds at most " +
                              std::to_string(TazmerinServer::Common::kMaxCount));
    }
    return elements;
}

const Json::object_t& ObjectFromJson(const Json& value, const std::string& path)
{
    if (!value.is_object()) {
        ThrowWrongKind(path, "an object of properties", value);
    }
    return value.get_ref<const Json::object_t&>();
}

void RequireKnownNames(const Json::object_t& object, const std::vector<std::string_view>& names,
                       const std::string& path)
{
    for (const auto& [key, value] : object) {
        if (std::find(names.begin(), names.end(), key) != names.end()) {
            continue;
        }
        std::string known;
        for (const auto name : names) {
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        throw PacketJsonError(path + ": no property named " + Shown(Json(key)) +
                              (known.empty() ? " (it has no properties)" : " (properties: " + known + ")"));
    }
}

} // namespace Tazmerin::Tools
