#pragma once

#include "core/OutsideText.h"
#include "storage/Csv.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A record class's whole-number columns, in file order: each column's header name and the member
// it holds. Writes a list of such records under its header line and reads one back, matching
// columns by header name.
template <class Record, size_t Count> class RecordColumns {
public:
    struct Column {
        std::string_view Name;
        int32_t Record::*Member;
    };

    constexpr explicit RecordColumns(std::array<Column, Count> columns)
        : columns(columns)
    {
    }

    void AppendHeader(std::string &out) const
    {
        for (size_t i = 0; i < Count; ++i) {
            if (i)
                out += ',';
            out += columns[i].Name;
        }
        out += Csv::LineEnd;
    }

    void AppendRecord(std::string &out, const Record &record) const
    {
        for (size_t i = 0; i < Count; ++i) {
            if (i)
                out += ',';
            Csv::AppendNumber(out, record.*(columns[i].Member));
        }
        out += Csv::LineEnd;
    }

    // Where each column stands in a header record. Throws CsvFormatError naming the first column
    // the header lacks; later columns of the same name and columns of no member are passed over.
    std::array<size_t, Count> Locate(const Csv::Reader &header) const
    {
        std::array<size_t, Count> positions {};
        const auto &names = header.Fields();
        for (size_t i = 0; i < Count; ++i) {
            size_t at = 0;
            while (at < names.size() && names[at] != columns[i].Name)
                ++at;
            if (at == names.size())
                throw CsvFormatError(
                    header.LineNumber(), QStringLiteral(": the header has no column ") + name(i));
            positions[i] = at;
        }
        return positions;
    }

    // One record from the reader's current record. Throws CsvFormatError for a record with fewer
    // fields than the header or a value that is not a whole number of 32 bits.
    Record Read(const Csv::Reader &line, const std::array<size_t, Count> &positions, size_t headerSize) const
    {
        const auto &fields = line.Fields();
        if (fields.size() < headerSize)
            throw CsvFormatError(line.LineNumber(),
                QStringLiteral(": %1 fields where the header has %2").arg(fields.size()).arg(headerSize));
        Record record {};
        for (size_t i = 0; i < Count; ++i) {
            const std::string_view text = fields[positions[i]];
            const std::optional<int32_t> value = Csv::ParseInt32(text);
            if (!value)
                throw CsvFormatError(line.LineNumber(),
                    QStringLiteral(", column %1: \"%2\" is not a whole number of 32 bits")
                        .arg(name(i),
                            OutsideText::Escaped(QString::fromUtf8(text.data(), qsizetype(text.size())))));
            record.*(columns[i].Member) = *value;
        }
        return record;
    }

    // The header at the reader's next record, then every record after it, in file order. A long
    // run of records without quotes is read in pieces on several threads.
    QList<Record> ReadAll(Csv::Reader &reader) const
    {
        if (!reader.Next())
            throw CsvFormatError(QStringLiteral("The file ends before the header of its records"));
        const Layout layout { Locate(reader), reader.Fields().size() };
        const std::vector<std::string_view> pieces = Csv::IndependentPieces(reader.Rest());
        if (pieces.size() == 1)
            return readRest(reader, layout);
        return readInParallel(pieces, reader.NextLine(), layout);
    }

private:
    struct Layout {
        std::array<size_t, Count> positions;
        size_t headerSize;
    };

    QString name(size_t column) const
    {
        return QLatin1String(columns[column].Name.data(), qsizetype(columns[column].Name.size()));
    }

    QList<Record> readRest(Csv::Reader &reader, const Layout &layout) const
    {
        QList<Record> records;
        records.reserve(qsizetype(reader.RemainingLineFeeds()));
        while (reader.Next())
            records.append(Read(reader, layout.positions, layout.headerSize));
        return records;
    }

    // Each piece on a thread of its own; the first failing piece's error, with its line in the file.
    QList<Record> readInParallel(
        const std::vector<std::string_view> &pieces, int firstLine, const Layout &layout) const
    {
        struct Part {
            QList<Record> records;
            int lines = 0;
            std::exception_ptr failure;
        };
        std::vector<Part> parts(pieces.size());
        {
            std::vector<std::jthread> threads;
            for (size_t i = 0; i < pieces.size(); ++i)
                threads.emplace_back([&, i] {
                    try {
                        Csv::Reader reader(pieces[i], Csv::Reader::Start::WithinFile);
                        parts[i].records = readRest(reader, layout);
                        parts[i].lines = reader.NextLine() - 1;
                    } catch (...) {
                        parts[i].failure = std::current_exception();
                    }
                });
        }
        QList<Record> records;
        qsizetype total = 0;
        for (const Part &part : parts)
            total += part.records.size();
        records.reserve(total);
        int linesBefore = firstLine - 1;
        for (const Part &part : parts) {
            if (part.failure) {
                try {
                    std::rethrow_exception(part.failure);
                } catch (const CsvFormatError &error) {
                    throw error.MovedDown(linesBefore);
                }
            }
            records.append(part.records);
            linesBefore += part.lines;
        }
        return records;
    }

    std::array<Column, Count> columns;
};
