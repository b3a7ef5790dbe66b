#pragma once

#include <QString>

// What the link needs of the connection strip: closing the port shows it disconnected.
class IConnectionNotifier {
public:
    virtual ~IConnectionNotifier() = default;
    virtual void SetConnectedDeviceName(const QString &name) = 0;
    // A colour text of a number sign and six hexadecimal digits.
    virtual void SetIndicatorColor(const QString &colour) = 0;
};
