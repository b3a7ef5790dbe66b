#pragma once

#include "storage/Csv.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
                    QStringLiteral("Line %1: the header has no column %2")
                        .arg(header.LineNumber())
                        .arg(QLatin1String(columns[i].Name.data(), qsizetype(columns[i].Name.size()))));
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
            throw CsvFormatError(QStringLiteral("Line %1: %2 fields where the header has %3")
                                     .arg(line.LineNumber())
                                     .arg(fields.size())
                                     .arg(headerSize));
        Record record {};
        for (size_t i = 0; i < Count; ++i) {
            const std::string_view text = fields[positions[i]];
            const std::optional<int32_t> value = Csv::ParseInt32(text);
            if (!value)
                throw CsvFormatError(
                    QStringLiteral("Line %1, column %2: \"%3\" is not a whole number of 32 bits")
                        .arg(line.LineNumber())
                        .arg(QLatin1String(columns[i].Name.data(), qsizetype(columns[i].Name.size())))
                        .arg(QString::fromUtf8(text.data(), qsizetype(text.size()))));
            record.*(columns[i].Member) = *value;
        }
        return record;
    }

    // The header at the reader's next record, then every record after it, in file order.
    QList<Record> ReadAll(Csv::Reader &reader) const
    {
        if (!reader.Next())
            throw CsvFormatError(QStringLiteral("The file ends before the header of its records"));
        const auto positions = Locate(reader);
        const size_t headerSize = reader.Fields().size();
        QList<Record> records;
        while (reader.Next())
            records.append(Read(reader, positions, headerSize));
        return records;
    }

private:
    std::array<Column, Count> columns;
};
