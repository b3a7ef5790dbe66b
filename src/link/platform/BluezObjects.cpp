/*
 * Keeps a local picture of BlueZ's adapters and devices, keyed by object path. Load fills it from
 * one GetManagedObjects reply and the bus signals keep it current, with new objects from both
 * going through addInterfaces. When BlueZ's name changes owner the picture is emptied, and it
 * fills again through Load or new signals. The lookups at the end read only this picture and never
 * call BlueZ.
 */
#include "link/platform/BluezObjects.h"

#include "link/platform/AdaptorAddress.h"
#include "link/platform/BluezCall.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// Qt D-Bus does not know this nested map type by itself, so it is registered before any signal is
// connected.
void registerTypes()
{
    qDBusRegisterMetaType<InterfaceMap>();
}

// Reads one argument without failing on a short or oddly typed message: a missing one gives an
// empty T. Containers arrive as a QDBusArgument still to be unpacked, simple types as plain
// values.
template <class T> T argumentAt(const QDBusMessage &message, int at)
{
    const QList<QVariant> arguments = message.arguments();
    if (at >= arguments.size())
        return T();
    const QVariant &value = arguments.at(at);
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

// Read entry by entry: qdbus_cast yields nothing for a map keyed by object paths.
ManagedObjects managedObjects(const QDBusMessage &reply)
{
    ManagedObjects objects;
    // value(0) gives an invalid variant for a reply without arguments, which the type test then
    // turns into an empty result.
    const QVariant value = reply.arguments().value(0);
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return objects;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::MapType)
        return objects;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        InterfaceMap interfaces;
        argument.beginMapEntry();
        // The key must be read before its value, both between beginMapEntry and endMapEntry.
        argument >> path >> interfaces;
        argument.endMapEntry();
        objects.insert(path, interfaces);
    }
    argument.endMap();
    return objects;
}

} // namespace

BluezObjects::BluezObjects()
    : serviceWatcher(Bluez::Service, Bluez::Bus(), QDBusServiceWatcher::WatchForOwnerChange)
{
    registerTypes();
    QDBusConnection bus = Bluez::Bus();
    // The empty path subscribes to the signal from all of BlueZ's objects. The slots take the
    // whole message because propertiesChanged needs the path it came from.
    bus.connect(Bluez::Service, QString(), Bluez::ObjectManager, QStringLiteral("InterfacesAdded"), this,
        SLOT(interfacesAdded(QDBusMessage)));
    bus.connect(Bluez::Service, QString(), Bluez::ObjectManager, QStringLiteral("InterfacesRemoved"), this,
        SLOT(interfacesRemoved(QDBusMessage)));
    bus.connect(Bluez::Service, QString(), Bluez::Properties, QStringLiteral("PropertiesChanged"), this,
        SLOT(propertiesChanged(QDBusMessage)));
    connect(&serviceWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &BluezObjects::ownerChanged);
}

bool BluezObjects::IsFromBluez(const QDBusMessage &message) const
{
    // Both sides are unique bus names such as ":1.42", not "org.bluez". While no owner is known,
    // no message counts as BlueZ's.
    return !owner.isEmpty() && message.service() == owner;
}

// May be called again: known entries are updated without a second DeviceAdded, and nothing is
// removed here.
QCoro::Task<void> BluezObjects::Load()
{
    const QDBusMessage reply = co_await Bluez::Call(QStringLiteral("/"), Bluez::ObjectManager,
        QStringLiteral("GetManagedObjects"), Bluez::CallTimeoutMilliseconds);
    // The answer comes from the name's owner: BlueZ runs.
    if (owner.isEmpty())
        owner = reply.service();
    const ManagedObjects objects = managedObjects(reply);
    for (auto object = objects.begin(); object != objects.end(); ++object)
        addInterfaces(object.key().path(), object.value());
}

void BluezObjects::addInterfaces(const QString &path, const InterfaceMap &interfaces)
{
    if (interfaces.contains(Bluez::Adapter)) {
        const QVariantMap properties = interfaces.value(Bluez::Adapter);
        Adapter &adapter = adapters[path];
        QString address = properties.value(QStringLiteral("Address")).toString();
        // "AA:BB:CC:DD:EE:FF" loses its colons and is read as the number 0xAABBCCDDEEFF, which
        // needs more than 32 bits. Without a valid address the adapter's devices get no id.
        adapter.Address = IsBluetoothAddress(address)
            ? FormatAdaptorAddress(address.remove(QLatin1Char(':')).toULongLong(nullptr, 16))
            : QString();
        adapter.Powered = properties.value(QStringLiteral("Powered")).toBool();
    }
    if (interfaces.contains(Bluez::Device)) {
        // Asked before the next line, whose operator[] creates the entry.
        const bool known = devices.contains(path);
        KnownDevice &entry = devices[path];
        // The time moves only when a signal strength came along; other properties do not show that
        // the device was heard.
        if (ApplyDeviceProperties(entry.device, interfaces.value(Bluez::Device)))
            entry.lastSeen = QDateTime::currentDateTimeUtc();
        // Emitted after the entry is filled, so that receivers can already look the device up.
        if (!known)
            emit DeviceAdded(path);
    }
}

void BluezObjects::interfacesAdded(const QDBusMessage &message)
{
    addInterfaces(argumentAt<QDBusObjectPath>(message, 0).path(), argumentAt<InterfaceMap>(message, 1));
}

void BluezObjects::interfacesRemoved(const QDBusMessage &message)
{
    const QString path = argumentAt<QDBusObjectPath>(message, 0).path();
    const QStringList interfaces = argumentAt<QStringList>(message, 1);
    if (interfaces.contains(Bluez::Adapter))
        adapters.remove(path);
    if (interfaces.contains(Bluez::Device) && devices.contains(path)) {
        // The id is built from the entry, so it is taken before the removal and handed to
        // receivers, who can no longer look it up.
        const QString id = DeviceId(path);
        devices.remove(path);
        emit DeviceRemoved(path, id);
    }
}

void BluezObjects::propertiesChanged(const QDBusMessage &message)
{
    const QString interface = argumentAt<QString>(message, 0);
    const QVariantMap changed = argumentAt<QVariantMap>(message, 1);
    const QStringList invalidated = argumentAt<QStringList>(message, 2);
    const QString path = message.path();
    // A change for an unknown path is ignored: it carries only some properties and would make a
    // partial entry.
    if (interface == Bluez::Adapter && adapters.contains(path)) {
        // A property missing from the map is unchanged, not false.
        if (changed.contains(QStringLiteral("Powered")))
            adapters[path].Powered = changed.value(QStringLiteral("Powered")).toBool();
    } else if (interface == Bluez::Device && devices.contains(path)) {
        KnownDevice &entry = devices[path];
        if (ApplyDeviceProperties(entry.device, changed, invalidated))
            entry.lastSeen = QDateTime::currentDateTimeUtc();
        // Emitted for each change of a known device, even one that touches no property kept here.
        emit DeviceChanged(path);
    }
}

// A crashed BlueZ sends nothing: its name leaving the bus is all the link learns.
void BluezObjects::ownerChanged(const QString &, const QString &oldOwner, const QString &newOwner)
{
    // The second test covers an owner learned from Load. A change from ":1.5" to ":1.9" emits
    // BluezLeft and then BluezReturned; a first start, with no owner noted, emits only
    // BluezReturned.
    if (!oldOwner.isEmpty() || !owner.isEmpty()) {
        // Cleared before the signals go out, so receivers already find that nothing counts as
        // BlueZ's.
        owner.clear();
        forgetAll();
        emit BluezLeft();
    }
    if (!newOwner.isEmpty()) {
        owner = newOwner;
        emit BluezReturned();
    }
}

// BlueZ stopped or restarted: what it reported no longer holds.
void BluezObjects::forgetAll()
{
    // A copy of the keys, because the loop removes entries as it goes.
    const QStringList paths = devices.keys();
    for (const QString &path : paths) {
        const QString id = DeviceId(path);
        devices.remove(path);
        emit DeviceRemoved(path, id);
    }
    // Cleared last: the device ids above are built from the adapters' addresses.
    adapters.clear();
}

QString BluezObjects::DefaultAdapterPath() const
{
    // The first path in key order, so /org/bluez/hci0 comes before /org/bluez/hci1.
    return adapters.isEmpty() ? QString() : adapters.firstKey();
}

// The pointer leads into the map and holds only while the entry stays; look it up again after a
// co_await. The same goes for DeviceAt.
const BluezObjects::Adapter *BluezObjects::AdapterAt(const QString &path) const
{
    const auto found = adapters.constFind(path);
    return found == adapters.cend() ? nullptr : &*found;
}

const BluezDevice *BluezObjects::DeviceAt(const QString &path) const
{
    const auto found = devices.constFind(path);
    return found == devices.cend() ? nullptr : &found->device;
}

QStringList BluezObjects::DevicePaths() const
{
    return devices.keys();
}

// Joins both addresses, the device's in lower case, so the id does not depend on the object path.
// It is empty while either address is unknown.
QString BluezObjects::DeviceId(const QString &path) const
{
    const BluezDevice *device = DeviceAt(path);
    const Adapter *adapter = device ? AdapterAt(device->AdapterPath) : nullptr;
    if (!adapter || adapter->Address.isEmpty() || device->Address.isEmpty())
        return QString();
    return QStringLiteral("Bluetooth#%1-%2").arg(adapter->Address, device->Address.toLower());
}

QString BluezObjects::PathOfId(const QString &id) const
{
    // Devices without an id yet yield an empty string, which an empty search id would otherwise
    // match.
    for (auto device = devices.begin(); device != devices.end(); ++device)
        if (!id.isEmpty() && DeviceId(device.key()) == id)
            return device.key();
    return QString();
}

// How BlueZ's device properties stand for the ones the search rules read.
DeviceProperties BluezObjects::properties(const QString &path) const
{
    // An unknown path reads as a default entry: no name, not paired, not present.
    const KnownDevice entry = devices.value(path);
    const BluezDevice &device = entry.device;
    DeviceProperties properties;
    properties.IsEnabled = !device.Blocked;
    properties.Name = device.Alias;
    properties.CanPair = !device.Paired;
    properties.IsPaired = device.Paired;
    properties.DeviceAddress = device.Address;
    properties.IsConnected = device.Connected;
    // A connected device counts as present even when BlueZ gives no signal strength for it;
    // SignalStrength then stays empty.
    properties.IsPresent = device.Rssi.has_value() || device.Connected;
    properties.SignalStrength = device.Rssi;
    properties.LastSeenTime = entry.lastSeen;
    return properties;
}

DeviceInformation BluezObjects::Information(const QString &path) const
{
    const DeviceProperties reported = properties(path);
    // The id, name and enabled state are set out separately, with plain defaults for missing
    // values, beside the full properties.
    return { DeviceId(path), reported.Name.value_or(QString()), reported.IsEnabled.value_or(false),
        reported };
}

DeviceInformationUpdate BluezObjects::Update(const QString &path) const
{
    return { DeviceId(path), properties(path) };
}
