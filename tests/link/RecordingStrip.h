#pragma once

#include "link/IConnectionNotifier.h"

#include <QString>

// The connection strip as the link sets it.
struct RecordingStrip : IConnectionNotifier {
    QString name;
    QString colour;
    void SetConnectedDeviceName(const QString &newName) override { name = newName; }
    void SetIndicatorColor(const QString &newColour) override { colour = newColour; }
};
