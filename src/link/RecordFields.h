#pragma once

#include <tuple>

// A record's fields as a constexpr tuple of descriptors, one per property in declaration order. The
// descriptors may differ in member type; visiting them expands into one statement per field, so a
// reader or writer built on a table is as straight as one written out by hand.
namespace RecordFields {

template <class Table, class Visit> constexpr void ForEach(const Table &table, Visit &&visit)
{
    std::apply([&visit](const auto &...field) { (visit(field), ...); }, table);
}

} // namespace RecordFields
