/*
 * Builds the payload of a configuration write in two steps: the constructor copies the settings
 * out of a read configuration, and WriteToByteArray serialises them. Both walk the same field
 * table, so its order and sizes decide the layout.
 */
#include "link/WriteOperatingConfig.h"

#include "link/ByteFields.h"
#include "link/OperatingConfigFields.h"

namespace Payloads::Write {

using namespace ByteFields;

OperatingConfig::OperatingConfig(const Read::OperatingConfig &Config, bool RPMFlag, bool AllNodesFlag,
    bool ModeSpecificFlag, bool OperatingModeFlag)
    : UpdateRPM(RPMFlag)
    , SetPidParametersToAllNodes(AllNodesFlag)
    , UpdatePidParametersModeSpecific(ModeSpecificFlag)
    , UpdateOperatingMode(OperatingModeFlag)
{
    OperatingConfigFields::ForEach([&](const auto &field) {
        // A null Written marks a table entry that has no counterpart in this payload.
        if (field.Written)
            this->*field.Written = Config.*field.Member;
    });
}

QByteArray OperatingConfig::WriteToByteArray(const OperatingConfig &Data)
{
    QByteArray bytes;
    bytes.reserve(PayloadLength);
    // The table lists the written fields in payload order.
    OperatingConfigFields::ForEach([&](const auto &field) {
        if (!field.Written)
            return;
        // The wide signed type keeps a negative angle negative, so the range check rejects it
        // instead of seeing a wrapped value.
        const auto value = static_cast<int64_t>(Data.*field.Written);
        if (field.Size == 1)
            bytes.append(ToByte(value));
        else
            AppendWord(bytes, value);
    });
    // One bit for each flag, UpdateRPM highest: UpdateRPM and UpdateOperatingMode together give 8
    // + 1 = 9.
    bytes.append(ToByte(Data.UpdateRPM * 8 + Data.SetPidParametersToAllNodes * 4
        + Data.UpdatePidParametersModeSpecific * 2 + Data.UpdateOperatingMode));
    return bytes;
}

} // namespace Payloads::Write
