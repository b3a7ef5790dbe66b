#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

class IConnectionNotifier;

// Process-wide link state and the fixed names and sizes several parts share. The objects the screens
// share (settings, theme, view models) extend this namespace in screens/SharedObjects.h, so the link
// never depends on the screens. Written on the user-interface thread only, except DeviceWatchedRunning.
namespace GlobalValues {

// SQLite open flags: read-write, create, shared cache.
inline constexpr int Flags = 0x20006;
inline const QString DatabaseFileName = QStringLiteral("WEXA.db");

inline QString CurrentBtAdaptorAddress;
inline std::atomic<bool> DeviceWatchedRunning = false;
inline bool IsConnected = false;
inline bool firmwareUpdate = false;
inline QString ConnectedDeviceName;
inline int32_t MaxRetries = 0;

// The connection strip shown in every page's title bar; created by the application object.
inline IConnectionNotifier *Notifier = nullptr;

inline const QString LoggingFileName = QStringLiteral("WEXA_Application_Logs");
inline constexpr uint32_t BufferSize = 261;

// The support mail address; a build setting.
QString Email();
QString Report_email();

// The configuration database file in the user's local application data folder.
QString DatabasePath();

} // namespace GlobalValues
