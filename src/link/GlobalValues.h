#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

class IConnectionNotifier;

// Process-wide link state and the fixed names and sizes several parts share. The objects the screens
// share (settings, theme, view models) extend this namespace in screens/SharedObjects.h, and the
// database file and the log file name theirs in storage and core, so the link
// never depends on the screens. Written on the user-interface thread only, except DeviceWatchedRunning.
namespace GlobalValues {

inline QString CurrentBtAdaptorAddress;
inline std::atomic<bool> DeviceWatchedRunning = false;
inline bool IsConnected = false;
inline bool firmwareUpdate = false;
inline QString ConnectedDeviceName;
inline int32_t MaxRetries = 0;

// The connection strip shown in every page's title bar; created by the application object.
inline IConnectionNotifier *Notifier = nullptr;

inline constexpr uint32_t BufferSize = 261;

} // namespace GlobalValues
