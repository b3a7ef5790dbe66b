/*
 * Reads a robot's device configuration and sensor values over Bluetooth and turns them into the
 * memory and battery texts. The memory text follows each change of the device record, but the
 * battery text needs both records and changes only in UpdateBatteryPercentage, which has to be
 * called once they are set. Each text is empty while a record it needs is missing.
 */
#include "screens/InfoViewModel.h"

#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"

#include <chrono>
#include <qcoro/qcorotimer.h>

namespace {

template <class Record> std::optional<Record> decoded(const QByteArray &answer)
{
    const PayloadRecord record = DataOverhead::UnWrapDataOverHead(answer);
    // An answer that decodes to another record type counts as none.
    if (const auto *found = std::get_if<Record>(&record))
        return *found;
    return std::nullopt;
}

QCoro::Task<QByteArray> read(MessageType type)
{
    co_return co_await BluetoothCommunication::SendPacketAndWaitForReply(
        DataOverhead::WrapDataOverHead(false, type));
}

} // namespace

void InfoViewModel::setDeviceInfo(std::optional<Payloads::Read::DeviceConfig> value)
{
    SetProperty(m_DeviceInfo, std::move(value), QStringLiteral("DeviceInfo"));
    // Has to follow the line above, as the text is computed from the stored record.
    SetProperty(m_Memory, MemoryText(m_DeviceInfo), QStringLiteral("Memory"));
}

void InfoViewModel::setSensor(std::optional<Payloads::Read::Sensor> value)
{
    SetProperty(m_Sensor, value, QStringLiteral("Sensor"));
}

void InfoViewModel::OnPropertyChanged(const QString &propertyName)
{
    BaseViewModel::OnPropertyChanged(propertyName);
    // The two records have no property of their own for QML.
    if (propertyName == QLatin1String("DeviceInfo"))
        emit DeviceInfoChanged();
    else if (propertyName == QLatin1String("Sensor"))
        emit SensorChanged();
}

void InfoViewModel::BelongTo(const QString &robotId)
{
    // The same robot keeps its records, so repeated calls cost nothing.
    if (robotId == m_RobotId)
        return;
    m_RobotId = robotId;
    setDeviceInfo(std::nullopt);
    setSensor(std::nullopt);
    // The setters leave the battery text alone; with both records gone this empties it.
    UpdateBatteryPercentage();
}

void InfoViewModel::UpdateBatteryPercentage()
{
    SetProperty(
        m_BatteryPercentage, BatteryText(m_DeviceInfo, m_Sensor), QStringLiteral("BatteryPercentage"));
}

QString InfoViewModel::MemoryText(const std::optional<Payloads::Read::DeviceConfig> &device)
{
    if (!device)
        return QString();
    // Pages of 4096 bytes in kilobytes, less the 4 KB the robot keeps for itself.
    const int32_t kilobytes = static_cast<int32_t>(device->MemorySensor) * 4096 / 1024 - 4;
    // A MemorySensor of 100 shows 100 * 4096 / 1024 - 4 = 396 KB.
    return QStringLiteral("%1 KB / 32 MB").arg(kilobytes);
}

QString InfoViewModel::BatteryText(const std::optional<Payloads::Read::DeviceConfig> &device,
    const std::optional<Payloads::Read::Sensor> &sensor)
{
    if (!device || !sensor)
        return QString();
    // Whole numbers only: a ratio such as 1160 / 4000 is exactly 29 %, where binary floating point
    // would give 28.999... and show 28.
    int64_t above = static_cast<int32_t>(sensor->SensorBattery - device->BatteryLimitLow);
    int64_t span = static_cast<int32_t>(device->BatteryLimitHigh - device->BatteryLimitLow);
    if (span == 0)
        return QString();
    // With the limits reversed, negating both keeps the ratio: low 4000, high 3000 and a reading
    // of 3250 give 750 of 1000, so 75%.
    if (span < 0)
        above = -above, span = -span;
    if (above > span)
        return QStringLiteral("100%");
    if (above < 0)
        return QStringLiteral("0%");
    // The division drops the fraction: 200 of 300 shows 66%. The product is formed in 64 bits, so
    // it can't overflow.
    return QStringLiteral("%1%").arg(above * 100 / span);
}

QCoro::Task<std::unique_ptr<InfoViewModel>> InfoViewModel::GetInfoViewModel()
{
    const QByteArray deviceAnswer = co_await read(MessageType::Device_Config);
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    // Without a first answer the sensor request is never sent, and the caller gets a null pointer.
    if (deviceAnswer.isEmpty())
        co_return std::unique_ptr<InfoViewModel>();
    const QByteArray sensorAnswer = co_await read(MessageType::Sensor_Data);
    if (sensorAnswer.isEmpty())
        co_return std::unique_ptr<InfoViewModel>();
    auto model = std::make_unique<InfoViewModel>();
    // The battery text of the returned model is still empty, since neither setter computes it.
    model->setSensor(decoded<Payloads::Read::Sensor>(sensorAnswer));
    model->setDeviceInfo(decoded<Payloads::Read::DeviceConfig>(deviceAnswer));
    co_return model;
}
