// Declares a packet's or record's wire properties once. Each `(Type, Name)` pair becomes a
// member that starts at its type's zero value, and the same list, in the same order, becomes the
// `Visit` that the codec and every tool walk; a property cannot be declared without being sent.
// A property may carry its range as a third element (protocol/field_range.h, named as seen from
// TazmerinServer::Common): it becomes the constant `NameRange`, and `FieldOutOfRange()` names
// the first property outside its range. Ranges change nothing on the wire.
//
//     TAZMERIN_FIELDS(
//         (std::int32_t, Id),
//         (std::uint8_t, Speed, Between{0, 2}),
//         (std::string, Message, TextLength{0, 100}));
//
// Types must not contain a top-level comma (name an alias first).
#pragma once

#include <cstddef>
#include <string_view>

#include "protocol/field_range.h"

#define TAZMERIN_FIELDS(...)                                                          \
    TAZMERIN_FIELDS_FOR_EACH(TAZMERIN_FIELDS_MEMBER, __VA_ARGS__)                     \
    template <class Self, class Visitor>                                              \
    static void Visit([[maybe_unused]] Self& self, [[maybe_unused]] Visitor& visit)   \
    {                                                                                 \
        TAZMERIN_FIELDS_FOR_EACH(TAZMERIN_FIELDS_VISIT, __VA_ARGS__)                  \
    }                                                                                 \
    TAZMERIN_FIELDS_FOR_EACH(TAZMERIN_FIELDS_RANGE, __VA_ARGS__)                      \
    /* The first property outside its declared range, or empty when all are within. */ \
    std::string_view FieldOutOfRange() const                                          \
    {                                                                                 \
        TAZMERIN_FIELDS_FOR_EACH(TAZMERIN_FIELDS_CHECK, __VA_ARGS__)                  \
        return {};                                                                    \
    }                                                                                 \
    static constexpr std::size_t FieldCount = 0 TAZMERIN_FIELDS_FOR_EACH(TAZMERIN_FIELDS_COUNT, __VA_ARGS__)

#define TAZMERIN_FIELDS_MEMBER(field) TAZMERIN_FIELDS_MEMBER_OF field
#define TAZMERIN_FIELDS_MEMBER_OF(type, name, ...) type name{};
#define TAZMERIN_FIELDS_VISIT(field) TAZMERIN_FIELDS_VISIT_OF field
#define TAZMERIN_FIELDS_VISIT_OF(type, name, ...) visit(#name, self.name);
#define TAZMERIN_FIELDS_RANGE(field) TAZMERIN_FIELDS_RANGE_OF field
#define TAZMERIN_FIELDS_RANGE_OF(type, name, ...) \
    __VA_OPT__(static constexpr auto name##Range = __VA_ARGS__;)
#define TAZMERIN_FIELDS_CHECK(field) TAZMERIN_FIELDS_CHECK_OF field
#define TAZMERIN_FIELDS_CHECK_OF(type, name, ...) \
    __VA_OPT__(if (!::TazmerinServer::Common::InRange(name, name##Range)) { return #name; })
#define TAZMERIN_FIELDS_COUNT(field) +1

// Applies `macro` to every argument. Each step defers the next one so that the rescans of
// TAZMERIN_FIELDS_EXPAND (64 of them, one per property) unroll the list without recursion.
#define TAZMERIN_FIELDS_FOR_EACH(macro, ...) \
    __VA_OPT__(TAZMERIN_FIELDS_EXPAND(TAZMERIN_FIELDS_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define TAZMERIN_FIELDS_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(TAZMERIN_FIELDS_FOR_EACH_AGAIN TAZMERIN_FIELDS_PARENS(macro, __VA_ARGS__))
#define TAZMERIN_FIELDS_FOR_EACH_AGAIN() TAZMERIN_FIELDS_FOR_EACH_STEP
#define TAZMERIN_FIELDS_PARENS ()

#define TAZMERIN_FIELDS_EXPAND(...) \
    TAZMERIN_FIELDS_EXPAND3(TAZMERIN_FIELDS_EXPAND3(TAZMERIN_FIELDS_EXPAND3(TAZMERIN_FIELDS_EXPAND3(__VA_ARGS__))))
#define TAZMERIN_FIELDS_EXPAND3(...) \
    TAZMERIN_FIELDS_EXPAND2(TAZMERIN_FIELDS_EXPAND2(TAZMERIN_FIELDS_EXPAND2(TAZMERIN_FIELDS_EXPAND2(__VA_ARGS__))))
#define TAZMERIN_FIELDS_EXPAND2(...) \
    TAZMERIN_FIELDS_EXPAND1(TAZMERIN_FIELDS_EXPAND1(TAZMERIN_FIELDS_EXPAND1(TAZMERIN_FIELDS_EXPAND1(__VA_ARGS__))))
#define TAZMERIN_FIELDS_EXPAND1(...) __VA_ARGS__
