#include "screens/SharedObjects.h"

#include "screens/ConfigViewModel.h"
#include "screens/SettingsViewModel.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace GlobalValues {

void KeepConfig(std::unique_ptr<ConfigViewModel> model)
{
    ConfigViewModel *const former = std::exchange(Config, model.release());
    if (Config)
        ConfigReplaced.raise(nullptr, ConfigReplacedEventArgs {});
    if (!former)
        return;
    if (Config)
        former->deleteLater();
    else
        delete former;
}

QString Email()
{
    return QStringLiteral(WEXA_SUPPORT_EMAIL);
}

QString Report_email()
{
    return Email();
}

namespace {

struct UnitFactors {
    double toCentimetres;
    double fromCentimetres;
};

UnitFactors factorsOfDepthUnit()
{
    const QString unit = Settings ? Settings->DepthUnit() : QString();
    if (unit == QLatin1String("m"))
        return { 100, 0.01 };
    if (unit == QLatin1String("ft"))
        return { 30.48, 0.032808399 };
    if (unit == QLatin1String("inch"))
        return { 2.54, 0.393700787 };
    return { 1, 1 };
}

uint32_t truncated(double value)
{
    const double whole = std::trunc(value);
    if (whole > std::numeric_limits<uint32_t>::max())
        throw std::overflow_error("depth value out of range after unit conversion");
    return static_cast<uint32_t>(whole);
}

} // namespace

uint32_t ConvertToDeviceUnits(uint32_t Data)
{
    return truncated(Data * factorsOfDepthUnit().toCentimetres);
}

uint32_t ConvertToApplicationUnits(uint32_t Data)
{
    return truncated(Data * factorsOfDepthUnit().fromCentimetres);
}

} // namespace GlobalValues
