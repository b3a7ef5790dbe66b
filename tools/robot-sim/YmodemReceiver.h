#pragma once

#include "link/Ymodem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

// The simulated robot's firmware receiver in firmware-update mode: a byte-level state machine with
// no I/O of its own. The caller sends Poll() at intervals while the line is quiet, passes every byte
// that arrives to Feed and sends back what Feed returns.
//
// It takes a header block (SOH, 0, 0xFF, 128 bytes: name, NUL, decimal size, NUL, zeros), data
// blocks of 1024 bytes (STX) numbered 1, 2, ... modulo 256, EOT without an answer, and a closing
// block of 1024 zeros (STX, 0, 0xFF). Every block carries the CRC-16 of its data, low byte first. A
// block that breaks any of this is answered with NAK and may come again.
class YmodemReceiver {
public:
    static constexpr char ACK = YmodemByte::ACK;
    static constexpr char NAK = 0x15;
    static constexpr char Ready = YmodemByte::Ready;

    // "C" while the header has not come; nothing after it, or once silent.
    QByteArray Poll() const;
    // Takes bytes in pieces of any size and returns the answer to every block they complete. Bytes
    // where a block should start are line noise and ignored, and so is everything after the transfer.
    QByteArray Feed(QByteArrayView bytes);
    // Refuses the block at this place of the transfer (0 the header, 1 the first data block, and so
    // on; the closing block follows the last data block) the next `times` times it arrives intact.
    void RefuseBlock(int index, int times);
    // Answers nothing, and says nothing, from the moment the block at this place of the transfer
    // (counted as for RefuseBlock) arrives.
    void FallSilentAt(int index);
    // Acknowledges the header, and from then on answers and says nothing.
    void FallSilentAfterHeader() { silentAfterHeader = true; }

    // The closing block was acknowledged.
    bool Finished() const { return phase == Phase::Finished; }
    QString FileName() const { return fileName; }
    qint64 DeclaredSize() const { return declaredSize; }
    // The data of every accepted data block in order, fill bytes included.
    QByteArray ReceivedData() const { return data; }

private:
    enum class Phase { Header, Data, Closing, Finished };

    QByteArray Answer(QByteArrayView block);
    // The place in the transfer of the block this phase waits for.
    int Place() const { return phase == Phase::Header ? 0 : dataBlocks + 1; }
    // Start byte, number, complement and CRC are those of the block this phase waits for.
    bool IsFramedAsExpected(QByteArrayView block) const;

    Phase phase = Phase::Header;
    QByteArray pending;
    QMap<int, int> refusals;
    int silentAt = -1;
    bool silent = false;
    bool silentAfterHeader = false;
    int dataBlocks = 0;
    QString fileName;
    qint64 declaredSize = 0;
    QByteArray data;
};
