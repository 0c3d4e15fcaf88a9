// Reads comma-separated records (RFC 4180) one at a time. Accepts LF or CRLF line ends and a
// leading UTF-8 byte order mark; a malformed record is reported with its line and skipped, so
// the records after it can still be read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    std::size_t Line = 0; // line on which the record starts, counting from 1
    std::vector<std::string> Fields;
};

struct CsvError {
    std::size_t Line = 0;
    std::string Message;
};

class CsvReader {
public:
    enum class Result { Record, Malformed, End };

    // `text` must outlive the reader.
    explicit CsvReader(std::string_view text);

    // Reads the next record into `record`. Blank lines between records are skipped. On a
    // malformed record `error` says what and where, and reading resumes on the following line.
    // A line break inside a quoted field is returned as "\n" whatever the file uses.
    Result Next(CsvRecord& record, CsvError& error);

private:
    enum class FieldEnd { Separator, LineEnd, FileEnd, Malformed };

    FieldEnd ReadQuoted(std::string& field, CsvError& error);
    FieldEnd ReadUnquoted(std::string& field, CsvError& error);
    FieldEnd AfterField();
    bool AtLineEnd() const;
    void ConsumeLineEnd();
    void SkipRestOfLine();

    std::string_view _text;
    std::size_t _position = 0;
    std::size_t _line = 1;
};
