/*
 * Moves through the text with a byte position and a line number that must advance together. Next
 * gathers fields until one ends at a line end or at the end of the text; the first character of a
 * field picks the quoted or the unquoted reader, and both leave the separator to AfterField. A
 * malformed field abandons its record after the position has moved past the line, so the following
 * call starts on a fresh one.
 */
#include "session/localization/csv_reader.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

CsvReader::CsvReader(std::string_view text) : _text(text)
{
    if (_text.starts_with(kByteOrderMark)) {
        _text.remove_prefix(kByteOrderMark.size());
    }
}

CsvReader::Result CsvReader::Next(CsvRecord& record, CsvError& error)
{
    while (AtLineEnd()) {
        ConsumeLineEnd();
    }
    if (_position >= _text.size()) {
        return Result::End;
    }
    record.Line = _line;
    record.Fields.clear();
    // A comma always leads to another round, so "a," gives two fields, the second empty, even at
    // the end of the text.
    for (;;) {
        std::string field;
        const bool quoted = _position < _text.size() && _text[_position] == '"';
        const FieldEnd end = quoted ? ReadQuoted(field, error) : ReadUnquoted(field, error);
        if (end == FieldEnd::Malformed) {
            return Result::Malformed;
        }
        record.Fields.push_back(std::move(field));
        if (end != FieldEnd::Separator) {
            return Result::Record;
        }
    }
}

CsvReader::FieldEnd CsvReader::ReadQuoted(std::string& field, CsvError& error)
{
    const std::size_t openingLine = _line;
    const std::size_t openingPosition = _position;
    ++_position;
    for (;;) {
        if (_position >= _text.size()) {
            error = {openingLine, "a quoted field is never closed"};
            // Everything after the opening quote was swallowed; resume on the next line instead.
            _position = openingPosition;
            // The line breaks taken into the field had already advanced the count, so it goes back
            // together with the position.
            _line = openingLine;
            SkipRestOfLine();
            return FieldEnd::Malformed;
        }
        const char c = _text[_position];
        if (c == '"') {
            // A doubled quote stands for one quote and a single one closes the field: "a""b" in
            // quotes yields a"b.
            if (_position + 1 < _text.size() && _text[_position + 1] == '"') {
                field += '"';
                _position += 2;
                continue;
            }
            ++_position;
            break;
        }
        if (AtLineEnd()) {
            field += '\n';
            ConsumeLineEnd();
            continue;
        }
        field += c;
        ++_position;
    }
    const FieldEnd end = AfterField();
    if (end == FieldEnd::Malformed) {
        // Here _line is the line of the closing quote; it must be read before SkipRestOfLine
        // advances it.
        error = {_line, "text follows the closing quote of a field"};
        SkipRestOfLine();
    }
    return end;
}

CsvReader::FieldEnd CsvReader::ReadUnquoted(std::string& field, CsvError& error)
{
    while (_position < _text.size() && _text[_position] != ',' && !AtLineEnd()) {
        const char c = _text[_position];
        if (c == '"') {
            error = {_line, "a quote inside an unquoted field (quote the whole field and double the quote)"};
            SkipRestOfLine();
            return FieldEnd::Malformed;
        }
        // The loop condition already stops at CRLF, so a carriage return seen here stands alone.
        if (c == '\r') {
            error = {_line, "a carriage return that does not end a line"};
            SkipRestOfLine();
            return FieldEnd::Malformed;
        }
        field += c;
        ++_position;
    }
    return AfterField();
}

CsvReader::FieldEnd CsvReader::AfterField()
{
    if (_position >= _text.size()) {
        return FieldEnd::FileEnd;
    }
    if (_text[_position] == ',') {
        ++_position;
        return FieldEnd::Separator;
    }
    if (AtLineEnd()) {
        ConsumeLineEnd();
        return FieldEnd::LineEnd;
    }
    // Reached only after a closing quote, because ReadUnquoted stops at a comma, a line end or the
    // end of the text.
    return FieldEnd::Malformed;
}

bool CsvReader::AtLineEnd() const
{
    if (_position >= _text.size()) {
        return false;
    }
    if (_text[_position] == '\n') {
        return true;
    }
    return _text[_position] == '\r' && _position + 1 < _text.size() && _text[_position + 1] == '\n';
}

void CsvReader::ConsumeLineEnd()
{
    // Call only when AtLineEnd is true: a carriage return is taken as half of a CRLF and moves two
    // bytes.
    _position += _text[_position] == '\r' ? 2 : 1;
    ++_line;
}

void CsvReader::SkipRestOfLine()
{
    const std::size_t lineFeed = _text.find('\n', _position);
    if (lineFeed == std::string_view::npos) {
        _position = _text.size();
        return;
    }
    _position = lineFeed + 1;
    ++_line;
}
