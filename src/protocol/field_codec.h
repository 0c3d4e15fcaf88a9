// The visitors that turn a packet's property list into bytes and back. Both directions walk the
// same `Visit` of a type, so a property added there is encoded and decoded alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

#include "protocol/packet_traits.h"
#include "protocol/record_registry.h"
#include "protocol/utf8.h"
#include "protocol/wire_buffer.h"
#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"

namespace TazmerinServer::Common {

template <class T>
struct IsRecordList : std::false_type {};
template <class T>
struct IsRecordList<RecordList<T>> : std::true_type {};

template <class T>
struct IsRecordArray : std::false_type {};
template <WireRecord T>
struct IsRecordArray<std::vector<T>> : std::true_type {};

inline constexpr std::size_t kMaxCount = 0xFFFF;

// A packet property never goes out longer than the string limit: it is cut at a code point so
// that the receiver does not throw the whole text away. The receiver also drops a string of
// more than kMaxStringBytes bytes, which text within the unit limit can reach (three-byte
// letters, or replacement characters standing for malformed bytes), so the cut keeps to both.
inline std::string_view OutgoingString(std::string_view value, bool limited)
{
    if (!limited || value.size() <= kMaxStringUtf16Units) {
        return value; // within both limits: no text takes more UTF-16 units than bytes
    }
    return TruncateToUtf8Bytes(TruncateToUtf16Units(value, kMaxStringUtf16Units), static_cast<std::size_t>(kMaxStringBytes));
}

// The number of bytes a value takes on the wire, found by the same walk as the writing, so
// that a packet's whole space is reserved once before its fields are written.
class EncodedSizeVisitor {
public:
    explicit EncodedSizeVisitor(bool limitStrings) : _limitStrings(limitStrings) {}

    void operator()(std::string_view, const bool&) { Bytes += 1; }
    void operator()(std::string_view, const std::uint8_t&) { Bytes += 1; }
    void operator()(std::string_view, const std::int16_t&) { Bytes += 2; }
    void operator()(std::string_view, const std::int32_t&) { Bytes += 4; }
    void operator()(std::string_view, const float&) { Bytes += 4; }
    void operator()(std::string_view, const std::string& value)
    {
        Bytes += WireWriter::StringSize(OutgoingString(value, _limitStrings));
    }
    void operator()(std::string_view, const IntArray& values) { Bytes += 2 + 4 * std::min(values.size(), kMaxCount); }

    template <WireRecord R>
    void operator()(std::string_view, const R& record)
    {
        EncodedSizeVisitor inner(false);
        R::Visit(record, inner);
        Bytes += inner.Bytes;
    }

    template <class Sequence>
        requires(IsRecordArray<Sequence>::value || IsRecordList<Sequence>::value)
    void operator()(std::string_view name, const Sequence& records)
    {
        const std::size_t count = std::min(records.size(), kMaxCount);
        Bytes += 2;
        for (std::size_t i = 0; i < count; ++i) {
            (*this)(name, records[i]);
        }
    }

    std::size_t Bytes = 0;

private:
    bool _limitStrings;
};

class EncodeVisitor {
public:
    EncodeVisitor(WireWriter& writer, bool limitStrings) : _writer(writer), _limitStrings(limitStrings) {}

    void operator()(std::string_view, const bool& value) { _writer.Bool(value); }
    void operator()(std::string_view, const std::uint8_t& value) { _writer.Byte(value); }
    void operator()(std::string_view, const std::int16_t& value) { _writer.Short(value); }
    void operator()(std::string_view, const std::int32_t& value) { _writer.Int(value); }
    void operator()(std::string_view, const float& value) { _writer.Float(value); }

    void operator()(std::string_view, const std::string& value) { _writer.String(OutgoingString(value, _limitStrings)); }

    void operator()(std::string_view, const IntArray& values)
    {
        const std::size_t count = std::min(values.size(), kMaxCount);
        _writer.Count(count);
        for (std::size_t i = 0; i < count; ++i) {
            _writer.Int(values[i]);
        }
    }

    template <WireRecord R>
    void operator()(std::string_view, const R& record)
    {
        EncodeVisitor inner(_writer, false);
        R::Visit(record, inner);
    }

    template <class Sequence>
        requires(IsRecordArray<Sequence>::value || IsRecordList<Sequence>::value)
    void operator()(std::string_view name, const Sequence& records)
    {
        const std::size_t count = std::min(records.size(), kMaxCount);
        _writer.Count(count);
        for (std::size_t i = 0; i < count; ++i) {
            (*this)(name, records[i]);
        }
    }

private:
    WireWriter& _writer;
    bool _limitStrings;
};

// The smallest number of bytes a record can take on the wire; lets a decoder refuse a count
// that the rest of the message cannot possibly hold.
class MinimumSizeVisitor {
public:
    void operator()(std::string_view, const bool&) { Bytes += 1; }
    void operator()(std::string_view, const std::uint8_t&) { Bytes += 1; }
    void operator()(std::string_view, const std::int16_t&) { Bytes += 2; }
    void operator()(std::string_view, const std::int32_t&) { Bytes += 4; }
    void operator()(std::string_view, const float&) { Bytes += 4; }
    void operator()(std::string_view, const std::string&) { Bytes += 4; }
    std::size_t Bytes = 0;
};

template <WireRecord R>
std::size_t MinimumWireSize()
{
    static const std::size_t size = [] {
        R record{};
        MinimumSizeVisitor visitor;
        R::Visit(record, visitor);
        return visitor.Bytes;
    }();
    return size;
}

enum class DecodeStatus {
    Ok,
    UndefinedPacket,    // the identifier is not subscribed
    Truncated,          // the message ended inside a packet
    UnregisteredRecord, // a record property whose kind was never registered
};

// `keptAreAsMade` tells that every record the packet object holds was made, or last set, by
// the kinds registered now (their generation is the one the object was last read with): their
// properties off the wire already hold the empty record's values, and their wire properties are
// all read over, so they need not be set to the empty record again.
//
// `Reader` is `WireReader&` for a packet's own properties, read from the caller's reader, and
// `WireReader` for the properties of its records: a run of records is read through a copy, so
// that where the next value starts stays in a register from one field to the next.
template <class Reader>
class BasicDecodeVisitor {
    template <class>
    friend class BasicDecodeVisitor;

    using RecordVisitor = BasicDecodeVisitor<WireReader>;

public:
    BasicDecodeVisitor(Reader reader, const RecordRegistry& records, bool limitStrings, bool keptAreAsMade = false)
        : _reader(reader), _records(records), _limitStrings(limitStrings), _keptAreAsMade(keptAreAsMade)
    {
    }

    void operator()(std::string_view, bool& value) { _reader.Bool(value); }
    void operator()(std::string_view, std::uint8_t& value) { _reader.Byte(value); }
    void operator()(std::string_view, std::int16_t& value) { _reader.Short(value); }
    void operator()(std::string_view, std::int32_t& value) { _reader.Int(value); }
    void operator()(std::string_view, float& value) { _reader.Float(value); }
    void operator()(std::string_view, std::string& value) { _reader.String(value, _limitStrings); }

    void operator()(std::string_view, IntArray& values)
    {
        std::uint16_t count = 0;
        if (!ReadCount<std::int32_t>(count, 4)) {
            return;
        }
        values.resize(count);
        for (auto& value : values) {
            _reader.Int(value);
        }
    }

    // A record property is a new record read from the wire. The one already there is set to
    // the kind's empty record (unless it holds it already off the wire) and read over: the same
    // value as a new one, without giving up the storage its strings already have.
    template <WireRecord R>
    void operator()(std::string_view, R& record)
    {
        const auto* kind = Kind<R>();
        if (kind == nullptr) {
            return;
        }
        if (!_keptAreAsMade) {
            record = kind->Empty;
        }
        RecordVisitor fields = RecordFields();
        fields.ReadRecord(record);
        TakeBack(fields);
    }

    // A record array holds new records read in turn. Elements that an earlier packet left are
    // reset to the empty record as above and read over in place; only elements beyond them
    // come from the factory.
    template <WireRecord R>
    void operator()(std::string_view, std::vector<R>& records)
    {
        std::uint16_t count = 0;
        const auto* kind = Kind<R>();
        if (kind == nullptr || !ReadCount<R>(count, MinimumWireSize<R>())) {
            return;
        }
        const std::size_t kept = std::min<std::size_t>(records.size(), count);
        records.resize(kept);
        RecordVisitor fields = RecordFields();
        for (std::size_t i = 0; i < kept; ++i) {
            if (!_keptAreAsMade) {
                records[i] = kind->Empty;
            }
            fields.ReadRecord(records[i]);
        }
        records.reserve(count);
        while (records.size() < count && !fields.Stopped()) {
            records.push_back(kind->Factory());
            fields.ReadRecord(records.back());
        }
        TakeBack(fields);
    }

    // A record list keeps its entries and reads over them; new entries come from the factory.
    template <WireRecord R>
    void operator()(std::string_view, RecordList<R>& records)
    {
        std::uint16_t count = 0;
        const auto* kind = Kind<R>();
        if (kind == nullptr || !ReadCount<R>(count, MinimumWireSize<R>())) {
            return;
        }
        if (records.size() > count) {
            records.erase(records.begin() + count, records.end());
        }
        while (records.size() < count) {
            records.push_back(kind->Factory());
        }
        RecordVisitor fields = RecordFields();
        for (auto& record : records) {
            fields.ReadRecord(record);
        }
        TakeBack(fields);
    }

    DecodeStatus Status() const
    {
        if (_unregistered) {
            return DecodeStatus::UnregisteredRecord;
        }
        return _reader.Failed() ? DecodeStatus::Truncated : DecodeStatus::Ok;
    }

private:
    template <WireRecord R>
    const RecordKind<R>* Kind()
    {
        const auto* kind = _records.Find<R>();
        if (kind == nullptr) {
            _unregistered = true;
        }
        return kind;
    }

    template <class Element>
    bool ReadCount(std::uint16_t& count, std::size_t minimumBytes)
    {
        if (Stopped() || !_reader.Count(count)) {
            return false;
        }
        if (!_reader.CanHold(count, minimumBytes)) {
            // The rest of the message cannot hold that many elements: treat it as the
            // truncation it is, without allocating anything for the claimed count.
            _reader.Fail();
            return false;
        }
        return true;
    }

    // The visitor that reads the properties of records in turn, from a copy of this reader
    // that TakeBack brings back: a record's strings are not held to the packet limit.
    RecordVisitor RecordFields() const { return RecordVisitor(_reader, _records, false); }

    void TakeBack(const RecordVisitor& fields)
    {
        _reader = fields._reader;
        _unregistered = _unregistered || fields._unregistered;
    }

    template <WireRecord R>
    void ReadRecord(R& record)
    {
        if (Stopped()) {
            return;
        }
        R::Visit(record, *this);
    }

    bool Stopped() const { return _unregistered || _reader.Failed(); }

    Reader _reader;
    const RecordRegistry& _records;
    bool _limitStrings;
    bool _keptAreAsMade;
    bool _unregistered = false;
};

using DecodeVisitor = BasicDecodeVisitor<WireReader&>;

// The bytes a packet takes: its identifier and its properties.
template <WirePacket P>
std::size_t EncodedSize(const P& packet)
{
    EncodedSizeVisitor visitor(true);
    P::Visit(packet, visitor);
    return 8 + visitor.Bytes;
}

// Writes a packet's identifier and properties at `at`, which has room for EncodedSize(packet)
// bytes; returns the end of what was written.
template <WirePacket P>
std::uint8_t* WritePacket(std::uint8_t* at, const P& packet)
{
    WireWriter writer(at);
    writer.TypeId(P::TypeId);
    EncodeVisitor visitor(writer, true);
    P::Visit(packet, visitor);
    return writer.Position();
}

// Appends a packet to `buffer`, reserving its whole size once; returns its bytes.
template <WirePacket P>
std::span<const std::uint8_t> EncodePacket(WireBuffer& buffer, const P& packet)
{
    const std::size_t size = EncodedSize(packet);
    std::uint8_t* const at = buffer.Extend(size);
    WritePacket(at, packet);
    return {at, size};
}

// Reads a packet's properties (its identifier already read) into an existing object;
// `keptAreAsMade` as for DecodeVisitor.
template <WirePacket P>
DecodeStatus DecodePacketBody(WireReader& reader, const RecordRegistry& records, P& packet, bool keptAreAsMade = false)
{
    DecodeVisitor visitor(reader, records, true, keptAreAsMade);
    P::Visit(packet, visitor);
    return visitor.Status();
}

} // namespace TazmerinServer::Common
