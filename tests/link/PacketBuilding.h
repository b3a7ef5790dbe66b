#pragma once

#include "link/CRCUtility.h"

#include <QByteArray>

// An answer packet as the robot frames it: start byte, type byte, sequence and length, payload, CRC.
inline QByteArray AnswerPacket(uint8_t typeByte, const QByteArray &payload, uint8_t sequence = 0)
{
    const qsizetype length = payload.size() + 5;
    QByteArray packet;
    packet.append(char(0xAA));
    packet.append(char(typeByte));
    packet.append(char(sequence << 4 | (length >> 8 & 0x0F)));
    packet.append(char(length & 0xFF));
    packet.append(payload);
    packet.append(char(CRCUtility::ComputeChecksum(packet)));
    return packet;
}
