/*
 * Holds the identity and line settings of a serial port as plain values, fixed at construction and
 * without a link to the port itself.
 */
#pragma once

#include <QString>
#include <cstdint>

// Snapshot of an opened serial port, carried by the connected event.
struct SerialDeviceWEXA {
    SerialDeviceWEXA(
        QString id, uint32_t baudRate, QString portName, QString parity, QString stopBits, uint16_t dataBits)
        : InternalSerialDeviceId(std::move(id))
        , BaudRate(baudRate)
        , SerialPortName(std::move(portName))
        , SerialParity(std::move(parity))
        , StopBits(std::move(stopBits))
        , DataBits(dataBits)
    {
    }

    // Members are initialised in this order, whatever the order of the constructor's list, so keep
    // both the same.
    QString InternalSerialDeviceId;
    uint32_t BaudRate;
    QString SerialPortName;
    QString SerialParity;
    QString StopBits;
    uint16_t DataBits;
};
