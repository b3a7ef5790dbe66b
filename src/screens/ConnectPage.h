#pragma once

#include "link/GlobalEvent.h"
#include "screens/ConnectViewModel.h"
#include "screens/InfoViewModel.h"
#include "screens/PageObject.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

namespace Pages {

// The page a service visit begins on: search for robots, connect to one or unpair it, then the robot's
// card with its versions, memory use and battery level, and its actions (reload, erase, firmware
// update, disconnect). It handles the link events only while it is on screen.
class ConnectPage : public PageObject {
    Q_OBJECT
    // ConnectPage in QML is the page's view.
    QML_NAMED_ELEMENT(ConnectPageLogic)
    QML_UNCREATABLE("the shell creates the page objects")
    Q_PROPERTY(ConnectViewModel *ViewModel READ ViewModel CONSTANT)
    Q_PROPERTY(InfoViewModel *Info READ Info CONSTANT)
    // "v0.93" for 93: the firmware version last read from the connected robot, "unknown" when none
    // was read from it (a robot found in firmware-update mode at its first connection).
    Q_PROPERTY(QString VersionText READ VersionText NOTIFY VersionTextChanged)

public:
    // Tries of the device-information read before the link is closed.
    static constexpr int ReadTries = 3;
    // The re-read after an erase starts no sooner than this after the erase began.
    static constexpr int EraseSettleMilliseconds = 1000;

    ConnectPage();

    ConnectViewModel *ViewModel() { return &m_ViewModel; }
    InfoViewModel *Info() const { return m_Info; }
    QString VersionText() const;

    // Named "WEXA" and something more, compared exactly.
    static bool IsWexaRobot(const BluetoothDevice &device);
    // "v" major "." minor of major × 100 + minor.
    static QString VersionTextOf(int32_t version);

    // The buttons.
    Q_INVOKABLE void OnSearchClick() { Start(search()); }
    Q_INVOKABLE void OnDisconnectClick() { Start(disconnect()); }
    Q_INVOKABLE void OnUpdateClick() { Start(reload()); }
    Q_INVOKABLE void OnUpdateFWClick() { Start(updateFirmware()); }
    Q_INVOKABLE void DeleteLogData() { Start(eraseAndReread()); }

    // The first exchanges with a connected robot. They hold nothing of the page, so once the link is
    // open they run to their end even when the page is left meanwhile: the other pages rely on the
    // mode, version and configuration they read. A page on screen follows them through the link
    // events. They stop as soon as the link is closed (lost, or the "x" during the check).
    static QCoro::Task<void> CheckBootloader();
    static QCoro::Task<int32_t> FlushRxBuffer();
    static QCoro::Task<void> ReadDeviceConfig();

signals:
    void VersionTextChanged();

private:
    void ConnectedToDeviceEventHandler(const ConnectedToDeviceEventArgs &args);
    void UpdateFWEventHandler(const UpdateFWEventArgs &args);
    void DeviceListUpdatedEventHandler(const DeviceListUpdatedEventArgs &args);
    void DeviceListSearchCompletedEventHandler(const DeviceListCompletedEventArgs &args);
    void LinkLostEventHandler();

    void refill(const BluetoothDeviceList &snapshot);
    void reportSearchEnd(const BluetoothDeviceList &snapshot);

    QCoro::Task<void> search();
    QCoro::Task<void> ConnectToDevice(std::shared_ptr<BluetoothDevice> device);
    static QCoro::Task<void> connectAndRead(std::shared_ptr<BluetoothDevice> device);
    QCoro::Task<void> RemoveDevice(std::shared_ptr<BluetoothDevice> device);
    QCoro::Task<void> disconnect();
    QCoro::Task<void> noWexaFound();
    QCoro::Task<void> serviceNotAvailable();

    static QCoro::Task<bool> readDeviceConfigOnce();
    QCoro::Task<void> reload();
    QCoro::Task<void> updateFirmware();
    QCoro::Task<void> EnableBootloader();
    QCoro::Task<void> eraseAndReread();
    // The erase, the toast that tells how it went, and the re-read once the robot has settled: to
    // the end also when the page is left meanwhile, so the card and the next download see the
    // memory as it is.
    static QCoro::Task<void> eraseThenReread();
    // True when the robot answered the erase.
    static QCoro::Task<bool> DeleteLogs();

    ConnectViewModel m_ViewModel;
    InfoViewModel *const m_Info;
};

} // namespace Pages
