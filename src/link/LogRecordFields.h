#pragma once

#include "link/ByteFields.h"
#include "link/RecordFields.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// The fields of the sensor-log records: each a signed 32-bit property, its name (the file's column
// name too), and where and how the record carries it. The coding is a type and the table a constant,
// so that reading a record through its table is the same straight run of loads as reading it field
// by field.
namespace LogRecordFields {

// How a field is coded in a log record, little-endian.
namespace Coding {
// The record number given while decoding; not on the wire.
struct RecordNumber {
    static constexpr qsizetype Size = 0;
};
struct Byte {
    static constexpr qsizetype Size = 1;
    static int32_t Read(QByteArrayView input, qsizetype at) { return ByteFields::ByteAt(input, at); }
};
struct UInt16 {
    static constexpr qsizetype Size = 2;
    static int32_t Read(QByteArrayView input, qsizetype at) { return ByteFields::UInt16At(input, at); }
};
struct Int16 {
    static constexpr qsizetype Size = 2;
    static int32_t Read(QByteArrayView input, qsizetype at) { return ByteFields::Int16At(input, at); }
};
// Signed sixteenths, divided by 16 and rounded toward zero.
struct Sixteenths {
    static constexpr qsizetype Size = 2;
    static int32_t Read(QByteArrayView input, qsizetype at) { return ByteFields::Int16At(input, at) / 16; }
};
// 0x8000 and above raise std::overflow_error.
struct NonNegativeInt16 {
    static constexpr qsizetype Size = 2;
    static int32_t Read(QByteArrayView input, qsizetype at)
    {
        return ByteFields::NonNegativeInt16At(input, at);
    }
};
struct Int32 {
    static constexpr qsizetype Size = 4;
    static int32_t Read(QByteArrayView input, qsizetype at) { return ByteFields::Int32At(input, at); }
};
} // namespace Coding

template <class Record, class FieldCoding> struct Field {
    using Coding = FieldCoding;
    std::string_view Name;
    int32_t Record::*Member = nullptr;
    // Within the record, after the packet's header.
    qsizetype Offset = 0;
};

template <class FieldCoding, class Record>
constexpr Field<Record, FieldCoding> Make(
    std::string_view name, int32_t Record::*member, qsizetype offset = 0)
{
    return { name, member, offset };
}

// The bytes a record of this table takes: the end of its last field.
template <class Table> constexpr qsizetype RecordLength(const Table &table)
{
    qsizetype end = 0;
    RecordFields::ForEach(table, [&end](const auto &field) {
        end = std::max(end, field.Offset + std::remove_cvref_t<decltype(field)>::Coding::Size);
    });
    return end;
}

// Every offset follows on the field before it, so that the table describes each byte once.
template <class Table> constexpr bool FieldsFollowEachOther(const Table &table)
{
    qsizetype next = 0;
    bool follow = true;
    RecordFields::ForEach(table, [&](const auto &field) {
        constexpr qsizetype size = std::remove_cvref_t<decltype(field)>::Coding::Size;
        if (size == 0)
            return;
        follow = follow && field.Offset == next;
        next = field.Offset + size;
    });
    return follow;
}

// Field I of Table, its member and offset taken as constants: a plain load and store.
template <const auto &Table, size_t I, class Record>
void ReadField(Record &record, QByteArrayView input, uint32_t number)
{
    constexpr auto &field = std::get<I>(Table);
    using Coding = typename std::remove_cvref_t<decltype(field)>::Coding;
    constexpr int32_t Record::*member = field.Member;
    if constexpr (Coding::Size == 0) {
        record.*member = static_cast<int32_t>(number);
    } else {
        constexpr qsizetype offset = field.Offset;
        record.*member = Coding::Read(input, offset);
    }
}

// A record numbered `number` from its bytes. Throws std::out_of_range for fewer than
// Record::RecordLength bytes, before any field is read.
template <class Record, const auto &Table> Record Read(QByteArrayView input, uint32_t number)
{
    ByteFields::RequireIndex(input, Record::RecordLength - 1);
    Record record;
    constexpr size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(Table)>>;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (ReadField<Table, I>(record, input, number), ...);
    }
    (std::make_index_sequence<count>());
    return record;
}

} // namespace LogRecordFields
