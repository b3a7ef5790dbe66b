#include "screens/DialogRequests.h"

#include <QMetaMethod>
#include <algorithm>
#include <array>

bool DialogRequests::ShowLayer()
{
    // A layer that misses one of them would leave a dialog open or never show it.
    const std::array asked { QMetaMethod::fromSignal(&DialogRequests::opened),
        QMetaMethod::fromSignal(&DialogRequests::closed),
        QMetaMethod::fromSignal(&DialogRequests::percentageSet),
        QMetaMethod::fromSignal(&DialogRequests::toastShown) };
    const auto listened = [this, &asked] {
        return std::all_of(asked.begin(), asked.end(),
            [this](const QMetaMethod &signal) { return isSignalConnected(signal); });
    };
    if (!listened())
        emit layerNeeded();
    return listened();
}
