#pragma once

#include "screens/ConnectionNotifierViewModel.h"
#include "screens/SettingsViewModel.h"
#include "screens/Theme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The shared objects as QML sees them, under the name GlobalValues. They are set before the first
// page is built and stay for the run, so the pages read them once.
class SharedObjectsForQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GlobalValues)
    QML_SINGLETON
    Q_PROPERTY(SettingsViewModel *Settings READ Settings CONSTANT)
    Q_PROPERTY(Theme *CurrentTheme READ CurrentTheme CONSTANT)
    Q_PROPERTY(ConnectionNotifierViewModel *Notifier READ Notifier CONSTANT)

public:
    static SettingsViewModel *Settings();
    static Theme *CurrentTheme();
    static ConnectionNotifierViewModel *Notifier();
};
