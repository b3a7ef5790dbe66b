#pragma once

#include "link/GlobalValues.h"
#include "link/LinkEvent.h"

#include <QString>
#include <memory>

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
// Owned here; set only through KeepConfig.
inline ConfigViewModel *Config = nullptr;
inline Theme *CurrentTheme = nullptr;
// Set by the evaluate page after a download or a file open.
inline DiagnosticsViewModel *Diagnostics = nullptr;

// Makes model the shared configuration view model and owns it: the application object gives the
// first, each successful read from the robot the next. The one it replaces is deleted from the event
// loop, once the bindings to it have moved on; with no model it is deleted at once (at the end).
void KeepConfig(std::unique_ptr<ConfigViewModel> model);

struct ConfigReplacedEventArgs { };
// Raised by KeepConfig once Config is the new model, so that a page built on the one before moves
// on to it. User-interface thread only.
inline LinkEvent<ConfigReplacedEventArgs> ConfigReplaced;

// The support mail address; a build setting.
QString Email();
QString Report_email();

} // namespace GlobalValues
