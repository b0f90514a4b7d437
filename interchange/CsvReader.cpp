/*
 * Reads station entries from CSV text. csvSeparator picks comma or semicolon from the first record
 * with content, and CsvRecordReader splits the text into records, skipping comment and blank lines
 * and counting lines for error reports. readCsv treats the first record as a header when any cell
 * names a known column; otherwise it maps fields by position in the writer's order. Each record
 * becomes one entry handed to the sink. An unterminated quote stops reading and is reported with
 * the line where that quote opened.
 */
#include "interchange/CsvReader.h"

#include <optional>

#include "interchange/StationColumns.h"
#include "interchange/TextLines.h"
#include "platform/TextTrim.h"

namespace {

// The columns of a header-less record, in the CSV writer's order.
constexpr StationColumn kHeaderlessColumns[] = {
    StationColumn::Name,     StationColumn::Url,     StationColumn::Country,
    StationColumn::Language, StationColumn::BitRate, StationColumn::Homepage,
    StationColumn::Group,    StationColumn::Type,
};

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

// Counts unquoted separators in the first record with content only; ties go to comma, so "a;b,c;d"
// gives ';' but "a;b,c" gives ','.
char csvSeparator(std::string_view text) {
    std::size_t commas = 0, semicolons = 0;
    bool quoted = false, content = false, lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a '#' as a line's first character marks a comment; a '#' after leading blanks
        // belongs to a record.
        if (lineStart && c == '#') {
            // A comment line: its commas and semicolons say nothing about the records.
            while (i + 1 < text.size() && !isLineBreak(text[i + 1])) ++i;
            continue;
        }
        lineStart = false;
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && isLineBreak(c)) {
            if (content) break;  // the end of the first record that is not an empty line
            lineStart = true;
            continue;
        } else if (!quoted && c == ',') {
            ++commas;
        } else if (!quoted && c == ';') {
            ++semicolons;
        }
        // A line of blanks never sets content, so it does not end the scan; an opening quote
        // (0x22) does count as content.
        if (static_cast<unsigned char>(c) > 0x20) content = true;
    }
    return semicolons > commas ? ';' : ',';
}

bool CsvRecordReader::atLineEnd() const {
    return FPos >= FText.size() || isLineBreak(FText[FPos]);
}

// A CRLF pair counts as one line break; at the end of the text neither the position nor the line
// moves.
void CsvRecordReader::skipLineEnd() {
    if (FPos >= FText.size()) return;
    if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n') ++FPos;
    ++FPos;
    ++FLine;
}

bool CsvRecordReader::readRecord(std::vector<std::string>* fields) {
    fields->clear();
    FRecordLine = FLine;
    for (;;) {
        std::string field;
        // Blanks before an opening quote are dropped; for an unquoted field FPos stays put, so the
        // blanks remain part of the field.
        std::size_t lead = FPos;
        while (lead < FText.size() && (FText[lead] == ' ' || FText[lead] == '\t')) ++lead;
        if (lead < FText.size() && FText[lead] == '"') {
            const std::size_t openingLine = FLine;
            FPos = lead + 1;
            for (;;) {
                const std::size_t quote = FText.find('"', FPos);
                // With no closing quote the record fails at the line the quote opened on, and
                // FFailed stops next() from reading further.
                if (quote == std::string_view::npos) {
                    FRecordLine = openingLine;
                    FFailed = true;
                    return false;
                }
                // Counts breaks inside the quoted part the way skipLineEnd does: a lone '\r' or
                // '\n' each adds a line, and a CRLF adds one at its '\n'.
                for (std::size_t i = FPos; i < quote; ++i) {
                    if (FText[i] == '\n' ||
                        (FText[i] == '\r' && (i + 1 >= FText.size() || FText[i + 1] != '\n'))) {
                        ++FLine;
                    }
                }
                field.append(FText.substr(FPos, quote - FPos));
                FPos = quote + 1;
                // A doubled quote stands for one quote and the quoted part goes on, so "a""b"
                // reads as a"b.
                if (FPos < FText.size() && FText[FPos] == '"') {
                    field.push_back('"');
                    ++FPos;
                    continue;
                }
                break;
            }
        }
        // An unquoted field, or what follows a closing quote, runs to a separator or line end.
        const std::size_t start = FPos;
        while (FPos < FText.size() && FText[FPos] != FSeparator && !isLineBreak(FText[FPos])) {
            ++FPos;
        }
        field.append(FText.substr(start, FPos - start));
        fields->push_back(std::move(field));
        if (atLineEnd()) {
            skipLineEnd();
            return true;
        }
        // A separator at the end of the text still yields a trailing empty field: "a," gives the
        // fields a and an empty one.
        ++FPos;  // the separator
    }
}

bool CsvRecordReader::next(std::vector<std::string>* fields) {
    while (!FFailed && FPos < FText.size()) {
        if (FText[FPos] == '#') {
            // A comment line, as player lists often begin with: no record, whatever it holds.
            while (!atLineEnd()) ++FPos;
            skipLineEnd();
            continue;
        }
        if (!readRecord(fields)) return false;
        // A blank line reads as one empty field, and a field of blanks trims to empty too; both
        // are skipped rather than returned.
        const bool emptyLine = fields->size() == 1 && trimmedView((*fields)[0]).empty();
        if (!emptyLine) return true;
    }
    return false;
}

PlaylistError readCsv(std::string_view text, PlaylistEntrySink& sink) {
    CsvRecordReader records(text, csvSeparator(text));
    std::vector<std::string> fields;
    std::vector<std::optional<StationColumn>> columns;
    bool headerless = false;
    std::size_t count = 0;
    EntryBuilder builder;

    while (records.next(&fields)) {
        // Only the very first record is considered as a header; once columns are set or headerless
        // is chosen, every later record is data.
        if (columns.empty() && !headerless) {
            bool named = false, hasAddress = false;
            for (const std::string& cell : fields) {
                const auto column = stationColumnNamed(cell);
                columns.push_back(column);
                named = named || column.has_value();
                hasAddress = hasAddress || column == StationColumn::Url ||
                             column == StationColumn::UrlResolved;
            }
            if (named) {
                if (!hasAddress) {
                    return readError(PlaylistErrorKind::CsvNoAddressColumn, records.line());
                }
                // The header itself produces no entry.
                continue;
            }
            // The first record names no known column, so it is treated as data and falls through
            // to the positional mapping below.
            columns.clear();
            headerless = true;
        }
        if (headerless) {
            // A lone field is taken as the address rather than the name, so a plain list of URLs
            // imports.
            if (fields.size() == 1) {
                builder.set(StationColumn::Url, utf8Text(fields[0]));
            } else {
                for (std::size_t i = 0; i < fields.size() && i < std::size(kHeaderlessColumns);
                     ++i) {
                    builder.set(kHeaderlessColumns[i], utf8Text(fields[i]));
                }
            }
        } else {
            // Cells beyond the header are ignored, as are cells under headers that name no known
            // column.
            for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
                if (columns[i]) builder.set(*columns[i], utf8Text(fields[i]));
            }
        }
        // The count is checked before the entry is handed over, so at most kMaxPlaylistEntries
        // entries reach the sink.
        if (++count > kMaxPlaylistEntries) return readError(PlaylistErrorKind::TooManyEntries);
        sink.take(builder.take());
    }
    // next() returns false both at the end of the text and after a failed quote; failed() tells
    // the two apart.
    if (records.failed()) {
        return readError(PlaylistErrorKind::CsvUnterminatedQuote, records.line());
    }
    return {};
}

PlaylistReadResult readCsv(std::string_view text) {
    return collectEntries([text](PlaylistEntrySink& sink) { return readCsv(text, sink); });
}
