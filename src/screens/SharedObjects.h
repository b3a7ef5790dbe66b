#pragma once

#include "link/GlobalValues.h"

#include <QString>
#include <cstdint>

class ConfigViewModel;
class DiagnosticsViewModel;
class InfoViewModel;
class SettingsViewModel;
class Theme;

// The objects all screens share. The application object sets them at start-up, in this order, and
// owns them; they stay for the whole run.
namespace GlobalValues {

inline SettingsViewModel *Settings = nullptr;
inline InfoViewModel *Info = nullptr;
inline ConfigViewModel *Config = nullptr;
inline Theme *CurrentTheme = nullptr;
// Set by the evaluate page after a download or a file open.
inline DiagnosticsViewModel *Diagnostics = nullptr;

// The support mail address; a build setting.
QString Email();
QString Report_email();

// Depth values in centimetres on the robot's side, converted by the settings' depth unit; truncated
// toward zero.
uint32_t ConvertToDeviceUnits(uint32_t Data);
uint32_t ConvertToApplicationUnits(uint32_t Data);

} // namespace GlobalValues
