#pragma once

#include "link/ReadSensorAndDiagnostics.h"
#include "link/ReadSensorMinimal.h"

#include <QStringView>
#include <array>
#include <cstdint>

// Each sensor-record layout's fields by their property names, the names the chart's label tables
// name them by.
namespace SensorRecordFields {

template <class Record> struct Field {
    QStringView Name;
    int32_t Record::*Member;
};

template <class Record> struct Fields;

template <> struct Fields<Payloads::Read::SensorMinimal> {
    using R = Payloads::Read::SensorMinimal;
    static constexpr std::array<Field<R>, 13> All { {
        { u"Sample", &R::Sample },
        { u"RTC", &R::RTC },
        { u"SensorEulerH", &R::SensorEulerH },
        { u"SensorEulerR", &R::SensorEulerR },
        { u"SensorEulerP", &R::SensorEulerP },
        { u"SensorGyrX", &R::SensorGyrX },
        { u"SensorGyrY", &R::SensorGyrY },
        { u"SensorGyrZ", &R::SensorGyrZ },
        { u"SensorDepth", &R::SensorDepth },
        { u"SensorDepthFiltered", &R::SensorDepthFiltered },
        { u"SensorBattery", &R::SensorBattery },
        { u"RudderAngle", &R::RudderAngle },
        { u"CurrentSp", &R::CurrentSp },
    } };
};

template <> struct Fields<Payloads::Read::SensorAndDiagnostics> {
    using R = Payloads::Read::SensorAndDiagnostics;
    static constexpr std::array<Field<R>, 12> All { {
        { u"Sample", &R::Sample },
        { u"RTC", &R::RTC },
        { u"SensorEulerH", &R::SensorEulerH },
        { u"SensorEulerR", &R::SensorEulerR },
        { u"SensorEulerP", &R::SensorEulerP },
        { u"SensorDepth", &R::SensorDepth },
        { u"SensorBattery", &R::SensorBattery },
        { u"RudderAngle", &R::RudderAngle },
        { u"CurrentSp", &R::CurrentSp },
        { u"SensorDiagnostics", &R::SensorDiagnostics },
        { u"ControlDiagnostics", &R::ControlDiagnostics },
        { u"Ms_Timer", &R::Ms_Timer },
    } };
};

// The member of that name; null when the layout has none.
template <class Record> int32_t Record::*Find(QStringView name)
{
    for (const auto &field : Fields<Record>::All)
        if (field.Name == name)
            return field.Member;
    return nullptr;
}

} // namespace SensorRecordFields
