#pragma once

#include "screens/BaseViewModel.h"
#include "screens/DeviceListModel.h"

#include <QtQml/qqmlregistration.h>

// The state of one connect page: the found robots, whether a search runs, and whether a robot is
// connected and in firmware-update mode. Starts from the process-wide link state, so a page built
// while a robot is connected opens on its card.
class ConnectViewModel : public BaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the connect page creates its view model")
    Q_PROPERTY(DeviceListModel *BtDevices READ BtDevices CONSTANT)
    Q_PROPERTY(bool IsSearching READ IsSearching WRITE setIsSearching NOTIFY IsSearchingChanged)
    Q_PROPERTY(bool IsConnected READ IsConnected WRITE setIsConnected NOTIFY IsConnectedChanged)
    Q_PROPERTY(bool firmwareUpdate READ firmwareUpdate WRITE setfirmwareUpdate NOTIFY firmwareUpdateChanged)

public:
    ConnectViewModel();

    DeviceListModel *BtDevices() { return &m_BtDevices; }
    bool IsSearching() const { return m_IsSearching; }
    void setIsSearching(bool value) { SetProperty(m_IsSearching, value, QStringLiteral("IsSearching")); }
    bool IsConnected() const { return m_IsConnected; }
    void setIsConnected(bool value) { SetProperty(m_IsConnected, value, QStringLiteral("IsConnected")); }
    bool firmwareUpdate() const { return _firmwareUpdate; }
    void setfirmwareUpdate(bool value)
    {
        SetProperty(_firmwareUpdate, value, QStringLiteral("firmwareUpdate"));
    }

signals:
    void IsSearchingChanged();
    void IsConnectedChanged();
    void firmwareUpdateChanged();

private:
    DeviceListModel m_BtDevices;
    bool m_IsSearching = false;
    bool m_IsConnected;
    bool _firmwareUpdate;
};
