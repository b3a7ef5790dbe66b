#pragma once

#include <QByteArray>
#include <cstdint>

namespace Payloads::Write {

// A manual-control record, sent as a sensor-data write.
class Sensor {
public:
    static constexpr qsizetype PayloadLength = 5;

    uint32_t ManualDepth = 0;
    uint32_t ManualRudder = 0;
    bool BluetoothStream = false;
    bool ManualDepthFlag = false;
    bool ManualRudderFlag = false;

    // Throws std::overflow_error, and writes nothing, when a value is 65536 or more.
    static QByteArray WriteToByteArray(const Sensor &Data);
};

} // namespace Payloads::Write
