#pragma once

#include <QList>
#include <cstdint>

// Holds back one log record whose battery read 0 (a faulty sample) and averages the batteries of
// the records around it: the five or fewer decoded before it and those after it until ten are
// buffered. The held-back record waits in its own place in the decoded list, so that giving it the
// average costs nothing, and the filter keeps only the sum and count of the batteries, so that a long
// run of zero records stays cheap.
template <class Record> class ZeroBatteryFilter {
public:
    // zeroAt: the place of the held-back record in the decoded list. The batteries of the records
    // decoded before it start the buffer.
    ZeroBatteryFilter(qsizetype zeroAt, int64_t preBatterySum, qsizetype preSamples)
        : zeroSample(zeroAt)
        , batterySum(preBatterySum)
        , bufferLength(preSamples)
    {
    }

    void AddToBuffer(const Record &sample)
    {
        batterySum += sample.SensorBattery;
        ++bufferLength;
    }

    qsizetype BufferLength() const { return bufferLength; }

    // Gives the held-back record the average battery of the buffer (rounded toward zero), or 0 when
    // the buffer is empty.
    void calculateAvgBattery(QList<Record> &decoded) const
    {
        decoded[zeroSample].SensorBattery
            = bufferLength == 0 ? 0 : static_cast<int32_t>(batterySum / bufferLength);
    }

private:
    qsizetype zeroSample;
    int64_t batterySum;
    qsizetype bufferLength;
};
