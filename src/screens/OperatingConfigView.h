#pragma once

#include "link/ReadOperatingConfig.h"
#include "screens/BaseViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>
#include <stdexcept>

// One operating configuration in the user's depth unit: ten values that read and write the record's
// fields at once, converted between the shown unit and the robot's. The record is shared, not copied:
// whoever holds it sees every change made through the view. Writing a value raises no notification;
// a new record does, and the values follow it.
class OperatingConfigView : public BaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the configuration view model owns its views")
    Q_PROPERTY(float UpperDepth READ UpperDepth WRITE setUpperDepth NOTIFY OptConfigChanged)
    Q_PROPERTY(float LowerDepth READ LowerDepth WRITE setLowerDepth NOTIFY OptConfigChanged)
    Q_PROPERTY(float RudderSpeed READ RudderSpeed WRITE setRudderSpeed NOTIFY OptConfigChanged)
    Q_PROPERTY(float MaxRobotSpeed READ MaxRobotSpeed WRITE setMaxRobotSpeed NOTIFY OptConfigChanged)
    Q_PROPERTY(float MaxRoll READ MaxRoll WRITE setMaxRoll NOTIFY OptConfigChanged)
    Q_PROPERTY(float RudderWindow READ RudderWindow WRITE setRudderWindow NOTIFY OptConfigChanged)
    Q_PROPERTY(float SetpointDelta READ SetpointDelta WRITE setSetpointDelta NOTIFY OptConfigChanged)
    Q_PROPERTY(float Timeout READ Timeout WRITE setTimeout NOTIFY OptConfigChanged)
    Q_PROPERTY(
        float MaxDownRudderAngle READ MaxDownRudderAngle WRITE setMaxDownRudderAngle NOTIFY OptConfigChanged)
    Q_PROPERTY(float MaxUpRudderAngle READ MaxUpRudderAngle WRITE setMaxUpRudderAngle NOTIFY OptConfigChanged)

public:
    using Record = Payloads::Read::OperatingConfig;

    enum class LengthUnit : int32_t { METERS = 0, FEET = 1, INCHES = 2, CENTIMETERS = 3 };
    Q_ENUM(LengthUnit)

    // "m", "cm", "ft" and "inch", compared exactly; any other text is metres.
    static LengthUnit LengthUnitFromText(const QString &lengthUnit);

    // Over a new default record.
    explicit OperatingConfigView(const QString &lengthUnit);
    // Over config itself; throws NullConfig when there is none.
    OperatingConfigView(std::shared_ptr<Record> config, const QString &lengthUnit);

    std::shared_ptr<Record> OptConfig() const { return _thisOptConfig; }
    void setOptConfig(std::shared_ptr<Record> config);
    LengthUnit Unit() const { return _thisLengthUnit; }

    float UpperDepth() const;
    void setUpperDepth(float value);
    float LowerDepth() const;
    void setLowerDepth(float value);
    float RudderSpeed() const;
    void setRudderSpeed(float value);
    float MaxRobotSpeed() const;
    void setMaxRobotSpeed(float value);
    float MaxRoll() const;
    void setMaxRoll(float value);
    float RudderWindow() const;
    void setRudderWindow(float value);
    float SetpointDelta() const;
    void setSetpointDelta(float value);
    float Timeout() const;
    void setTimeout(float value);
    float MaxDownRudderAngle() const;
    void setMaxDownRudderAngle(float value);
    float MaxUpRudderAngle() const;
    void setMaxUpRudderAngle(float value);

    // The configuration for the application log: ten tab-indented lines in the user's number format.
    QString ToString() const;

signals:
    void OptConfigChanged();

protected:
    void OnPropertyChanged(const QString &propertyName) override;

private:
    float depthShown(uint32_t centimetres) const;
    uint32_t depthStored(float shown) const;

    std::shared_ptr<Record> _thisOptConfig;
    const LengthUnit _thisLengthUnit;
};

// A view asked to wrap no record.
class NullConfig : public std::runtime_error {
public:
    NullConfig()
        : std::runtime_error("config was null")
    {
    }
};
