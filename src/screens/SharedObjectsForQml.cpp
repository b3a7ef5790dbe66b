/*
 * Hands QML the shared pointers as they stand when a property is read.
 */
#include "screens/SharedObjectsForQml.h"

#include "screens/SharedObjects.h"

SettingsViewModel *SharedObjectsForQml::Settings()
{
    return GlobalValues::Settings;
}

Theme *SharedObjectsForQml::CurrentTheme()
{
    return GlobalValues::CurrentTheme;
}

ConnectionNotifierViewModel *SharedObjectsForQml::Notifier()
{
    // Gives null when the shared notifier is unset or of another class.
    return dynamic_cast<ConnectionNotifierViewModel *>(GlobalValues::Notifier);
}
