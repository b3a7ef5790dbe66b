#pragma once

#include "link/OperatingMode.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>

// Faults of the robot or its line, for tests and demonstrations.
struct RobotFaults {
    // Receives everything and answers nothing.
    bool Silent = false;
    // Answers everything but the sensor-value read.
    bool NoSensorAnswers = false;
    // Answers a request only when the same bytes arrive for the N-th time in a row.
    int AnswerAtAttempt = 1;
    // Every answer leaves this much later.
    int AnswerDelayMilliseconds = 0;
    // Every answer carries a wrong CRC.
    bool CorruptCrc = false;
    // Every answer pauses after its first bytes (0: no pause), as a radio link splits frames.
    int SplitAnswerAfterBytes = 0;
    int SplitPauseMilliseconds = 0;
    // The device configuration announces this many pages of sensor memory instead of the true count
    // (-1: the true count).
    int AnnouncedMemoryPages = -1;
    // In firmware-update mode, the block at this place of the transfer (0 the header, 1 the first data
    // block, ...; -1 none) is refused this many times before it is accepted.
    int RefuseBlock = -1;
    int RefuseBlockTimes = 0;
    // In firmware-update mode, the robot stops answering when the block at this place of the transfer
    // arrives (counted as for RefuseBlock; -1: never).
    int SilentFromBlock = -1;
    // In firmware-update mode, the robot acknowledges the header and then says nothing more, not even
    // that it is ready for the data blocks.
    bool SilentAfterHeader = false;
    // In firmware-update mode, these bytes go out one at a time in place of the "C"s that a quiet line
    // calls for, as a boot banner or line noise would; the "C" on entering the mode goes out as ever.
    QByteArray OtherBytesBeforeReady {};
    // The log stream breaks off after this many bytes (-1: it never does).
    qsizetype CutStreamAtByte = -1;
    // An operating-configuration write leaves this Timeout in place of the one written, as a robot
    // that corrects a value would; its answer and later reads show it (-1: the one written).
    int64_t TimeoutAfterWrite = -1;
};

// What the simulated robot is and holds.
struct RobotOptions {
    // Major × 100 + minor. Below 7 the log holds 31-byte packets, from 7 on 29-byte packets.
    uint16_t FirmwareVersion = 93;
    uint16_t HardwareVersion = 102;
    // Records in the sensor log, and which of them carry a zero battery reading or a wrong CRC.
    int LogRecords = 261;
    QList<int> ZeroBatteryRecords;
    QList<int> CorruptRecords;
    // The line rate in bytes per second: 115200 baud with 8N1 framing is 11520; 0 sends unpaced.
    int BytesPerSecond = 11520;
    // In firmware-update mode the robot says it is ready for a transfer whenever the line has been
    // quiet this long.
    int ReadyIntervalMilliseconds = 3000;
    // Starts in firmware-update mode, as a robot whose last firmware update did not finish.
    bool InFirmwareUpdateMode = false;
    // The operating mode the robot reports until a write changes it, any mode, named or not; none:
    // the default configuration's.
    std::optional<OperatingMode> Mode;
    RobotFaults Faults;
};
