/*
 * Runs CsvReader over small CSV texts and checks both the records it yields and the lines it
 * reports as malformed. Each case in the table holds an input and the two expected lists. The test
 * calls Next until it returns End and sorts the results into those lists, going on after a
 * malformed record, so recovery from bad input is tested along with the parsing.
 */
#include "session/localization/csv_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ExpectedRecord {
    // The line on which the record starts, counted from 1.
    std::size_t line;
    std::vector<std::string> fields;

    // EXPECT_EQ compares whole vectors of records, which needs this operator.
    bool operator==(const ExpectedRecord&) const = default;
};

void PrintTo(const ExpectedRecord& record, std::ostream* out)
{
    *out << "line " << record.line << ":";
    // The brackets make empty fields and stray spaces visible in a failure.
    for (const std::string& field : record.fields) {
        *out << " [" << field << "]";
    }
}

struct CsvCase {
    std::string label;
    std::string input;
    std::vector<ExpectedRecord> records;
    // Kept apart from the records, so a case does not say how good and bad records alternate.
    std::vector<std::size_t> errorLines;
};

void PrintTo(const CsvCase& value, std::ostream* out) { *out << value.label; }

class CsvReading : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReading, YieldsTheRecordsAndReportsBadOnesByLine)
{
    CsvReader reader(GetParam().input);
    std::vector<ExpectedRecord> records;
    std::vector<std::size_t> errorLines;
    CsvRecord record;
    CsvError error;
    // Only End leaves the loop; a malformed record must not stop the reading.
    for (;;) {
        const CsvReader::Result result = reader.Next(record, error);
        if (result == CsvReader::Result::End) {
            break;
        }
        if (result == CsvReader::Result::Malformed) {
            EXPECT_FALSE(error.Message.empty());
            errorLines.push_back(error.Line);
            continue;
        }
        records.push_back({record.Line, record.Fields});
    }
    EXPECT_EQ(records, GetParam().records);
    EXPECT_EQ(errorLines, GetParam().errorLines);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvReading, ::testing::Values(
    CsvCase{"plain", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}, {}},
    CsvCase{"no final line break", "a,b", {{1, {"a", "b"}}}, {}},
    CsvCase{"crlf", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}, {}},
    CsvCase{"byte order mark", "\xEF\xBB\xBFkey,en\n", {{1, {"key", "en"}}}, {}},
    CsvCase{"quoted comma", "k,\"x, y\"\n", {{1, {"k", "x, y"}}}, {}},
    CsvCase{"escaped quote", "k,\"say \"\"hi\"\"\"\n", {{1, {"k", "say \"hi\""}}}, {}},
    CsvCase{"embedded line feed", "k,\"one\ntwo\"\nnext,x\n", {{1, {"k", "one\ntwo"}}, {3, {"next", "x"}}}, {}},
    CsvCase{"embedded crlf reads as a line feed", "k,\"one\r\ntwo\"\r\n", {{1, {"k", "one\ntwo"}}}, {}},
    CsvCase{"empty fields", ",,\nk,\"\"\n", {{1, {"", "", ""}}, {2, {"k", ""}}}, {}},
    CsvCase{"trailing comma is an empty field", "a,\n", {{1, {"a", ""}}}, {}},
    CsvCase{"blank lines are skipped", "a\n\n\r\nb\n", {{1, {"a"}}, {4, {"b"}}}, {}},
    CsvCase{"utf-8 passes through", "k,Sıra sende!\n", {{1, {"k", "Sıra sende!"}}}, {}},
    CsvCase{"quote inside an unquoted field", "a,b\"c\nd,e\n", {{2, {"d", "e"}}}, {1}},
    CsvCase{"text after a closing quote", "a,\"b\"c\nd,e\n", {{2, {"d", "e"}}}, {1}},
    CsvCase{"stray carriage return", "a\rb,c\nd\n", {{2, {"d"}}}, {1}},
    CsvCase{"fault on the second line of a record", "k,\"one\ntwo\"x\nd\n", {{3, {"d"}}}, {2}},
    CsvCase{"unclosed quote resumes on the next line", "a,b\nc,\"never closed\nd,e\n",
            {{1, {"a", "b"}}, {3, {"d", "e"}}}, {2}},
    CsvCase{"unclosed quote on the last line", "a,b\nc,\"open", {{1, {"a", "b"}}}, {2}}));

} // namespace
