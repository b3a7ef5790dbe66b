// What the link reads of BlueZ's device properties: maps of property names to values of any type,
// as a BlueZ that is buggy or not BlueZ at all could send them, applied one after another.

#include "link/platform/BluezDeviceProperties.h"

#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>
#include <cstddef>
#include <cstdint>

namespace {

const char *const Names[]
    = { "Address", "Alias", "Adapter", "Paired", "Connected", "Blocked", "RSSI", "UUIDs" };

// Reads bytes one at a time; zeros once they run out.
struct Bytes {
    const uint8_t *data;
    size_t size;
    uint8_t next() { return size ? (--size, *data++) : 0; }
    QString text()
    {
        QString result;
        for (int length = next() % 24; length > 0; --length)
            result += QChar(static_cast<char16_t>(next() | (next() << 8)));
        return result;
    }
};

QVariant value(Bytes &bytes)
{
    switch (bytes.next() % 9) {
    case 0:
        return bytes.next() & 1;
    case 1:
        return QVariant::fromValue<short>(static_cast<short>(bytes.next() | (bytes.next() << 8)));
    case 2:
        return static_cast<int>(bytes.next() << 24 | bytes.next() << 16 | bytes.next() << 8 | bytes.next());
    case 3:
        return QVariant::fromValue<qulonglong>(~0ULL - bytes.next());
    case 4:
        return bytes.text();
    case 5:
        return QStringList { bytes.text(), bytes.text() };
    case 6:
        return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/bluez/hci0")));
    case 7:
        return 1.5;
    default:
        return QVariant();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes bytes { data, size };
    BluezDevice device;
    while (bytes.size) {
        QVariantMap changed;
        QStringList invalidated;
        for (int count = bytes.next() % 6; count > 0; --count) {
            const QString name = QLatin1String(Names[bytes.next() % std::size(Names)]);
            if (bytes.next() & 1)
                invalidated << name;
            else
                changed.insert(name, value(bytes));
        }
        const bool heard = ApplyDeviceProperties(device, changed, invalidated);
        if (heard && !device.Rssi)
            __builtin_trap();
        if (!device.Address.isEmpty() && !IsBluetoothAddress(device.Address))
            __builtin_trap();
    }
    return 0;
}
