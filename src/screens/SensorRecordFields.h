#pragma once

#include "link/ReadSensorAndDiagnostics.h"
#include "link/ReadSensorMinimal.h"
#include "link/RecordFields.h"

#include <QLatin1String>
#include <QStringView>
#include <cstdint>

// Each sensor-record layout's fields by their property names, the names the chart's label tables
// name them by: the layout's own field table, which the decoder and the CSV files read too.
namespace SensorRecordFields {

template <class Record> struct Table;
template <> struct Table<Payloads::Read::SensorMinimal> {
    static constexpr const auto &Fields = Payloads::Read::SensorMinimalFields;
};
template <> struct Table<Payloads::Read::SensorAndDiagnostics> {
    static constexpr const auto &Fields = Payloads::Read::SensorAndDiagnosticsFields;
};

// The member of that name; null when the layout has none.
template <class Record> int32_t Record::*Find(QStringView name)
{
    int32_t Record::*found = nullptr;
    RecordFields::ForEach(Table<Record>::Fields, [&](const auto &field) {
        if (!found && name == QLatin1String(field.Name.data(), qsizetype(field.Name.size())))
            found = field.Member;
    });
    return found;
}

} // namespace SensorRecordFields
