#pragma once

#include "link/BluetoothDevice.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The robots of the found-robot list, observed by the list view: each row is one device, and its
// cell's buttons raise the connect and unpair requests. User-interface thread only.
class DeviceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the connect page's view model owns its list")

public:
    // ShownNameRole: the name with its control characters escaped, for the screen.
    enum Role { NameRole = Qt::UserRole + 1, ShownNameRole, IsPairedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The cell binds to "name" and "isPaired": QML properties begin in lower case.
    QHash<int, QByteArray> roleNames() const override;

    void Clear();
    void Add(std::shared_ptr<BluetoothDevice> device);
    const BluetoothDeviceList &Devices() const { return devices; }

    // The cell's buttons; a row that is gone by then does nothing.
    Q_INVOKABLE void ConnectButtonClicked(int row, const QString &commandParameter);
    Q_INVOKABLE void RemoveButtonClicked(int row);

private:
    BluetoothDeviceList devices;
};
