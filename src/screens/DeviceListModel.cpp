/*
 * Serves the found devices to a list view as rows and passes button clicks on to DeviceListCell.
 * Each change of the list is bracketed by the begin and end calls of the Qt model, so that
 * attached views stay in step with it.
 */
#include "screens/DeviceListModel.h"

#include "core/OutsideText.h"
#include "screens/DeviceListCell.h"

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(devices.size());
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= devices.size())
        return {};
    const BluetoothDevice &device = *devices[index.row()];
    switch (role) {
    case NameRole:
        return device.Name;
    case ShownNameRole:
        return OutsideText::Escaped(device.Name);
    case IsPairedRole:
        return device.IsPaired;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return { { NameRole, "name" }, { ShownNameRole, "shownName" }, { IsPairedRole, "isPaired" } };
}

void DeviceListModel::Clear()
{
    beginResetModel();
    devices.clear();
    endResetModel();
}

void DeviceListModel::Add(std::shared_ptr<BluetoothDevice> device)
{
    // The new row's index is the size before the append.
    const auto row = static_cast<int>(devices.size());
    beginInsertRows(QModelIndex(), row, row);
    devices.push_back(std::move(device));
    endInsertRows();
}

void DeviceListModel::ConnectButtonClicked(int row, const QString &commandParameter)
{
    if (row >= 0 && row < devices.size())
        DeviceListCell::ConnectButtonClicked(this, *devices[row], commandParameter);
}

void DeviceListModel::RemoveButtonClicked(int row)
{
    // Passing the shared pointer keeps the device alive even if the list is cleared meanwhile.
    if (row >= 0 && row < devices.size())
        DeviceListCell::RemoveButtonClicked(this, devices[row]);
}
