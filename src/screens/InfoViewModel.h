#pragma once

#include "link/ReadDeviceConfig.h"
#include "link/ReadSensor.h"
#include "screens/BaseViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The device information of the connected robot: its device configuration and sensor values as last
// read, and the memory and battery texts of the information grid.
class InfoViewModel : public BaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application creates the device information")
    // The two versions of DeviceInfo, for the grid's bindings; empty with no DeviceInfo.
    Q_PROPERTY(QString HWVersion READ HWVersion NOTIFY DeviceInfoChanged)
    Q_PROPERTY(QString SWVersion READ SWVersion NOTIFY DeviceInfoChanged)
    Q_PROPERTY(QString BatteryPercentage READ BatteryPercentage NOTIFY BatteryPercentageChanged)
    Q_PROPERTY(QString Memory READ Memory NOTIFY MemoryChanged)

public:
    using BaseViewModel::BaseViewModel;

    const std::optional<Payloads::Read::DeviceConfig> &DeviceInfo() const { return m_DeviceInfo; }
    // Also recomputes the memory text.
    void setDeviceInfo(std::optional<Payloads::Read::DeviceConfig> value);
    const std::optional<Payloads::Read::Sensor> &Sensor() const { return m_Sensor; }
    // Leaves the battery text as it was: UpdateBatteryPercentage recomputes it.
    void setSensor(std::optional<Payloads::Read::Sensor> value);

    QString HWVersion() const { return m_DeviceInfo ? m_DeviceInfo->HWVersion : QString(); }
    QString SWVersion() const { return m_DeviceInfo ? m_DeviceInfo->SWVersion : QString(); }
    QString BatteryPercentage() const { return m_BatteryPercentage; }
    QString Memory() const { return m_Memory; }

    void UpdateBatteryPercentage();

    // The robot, by its identifier, whose records these are. Another robot empties them first: a
    // card never shows what was read from the robot before.
    void BelongTo(const QString &robotId);

    // "4 × MemorySensor − 4 KB / 32 MB"; empty with no device configuration.
    static QString MemoryText(const std::optional<Payloads::Read::DeviceConfig> &device);
    // The battery between its two limits as a whole percentage, 0 to 100, in exact arithmetic; empty
    // without both records or when the limits are equal.
    static QString BatteryText(const std::optional<Payloads::Read::DeviceConfig> &device,
        const std::optional<Payloads::Read::Sensor> &sensor);

    // Reads the device configuration and then the sensor values into a new model; none when either
    // got no answer. A record that does not decode is left empty. Errors reach the caller.
    static QCoro::Task<std::unique_ptr<InfoViewModel>> GetInfoViewModel();

signals:
    void DeviceInfoChanged();
    void SensorChanged();
    void BatteryPercentageChanged();
    void MemoryChanged();

protected:
    void OnPropertyChanged(const QString &propertyName) override;

private:
    std::optional<Payloads::Read::DeviceConfig> m_DeviceInfo;
    std::optional<Payloads::Read::Sensor> m_Sensor;
    QString m_BatteryPercentage;
    QString m_Memory;
    QString m_RobotId;
};
