/*
 * Fills the connection strip from the process-wide state and rebuilds the name and the full line
 * together on each new name.
 */
#include "screens/ConnectionNotifierViewModel.h"

#include "core/OutsideText.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"

ConnectionNotifierViewModel::ConnectionNotifierViewModel()
{
    // Only a null name becomes "None"; an empty one that is not null stays empty.
    setConnectedDeviceName(GlobalValues::ConnectedDeviceName.isNull() ? QStringLiteral("None")
                                                                      : GlobalValues::ConnectedDeviceName);
    const Theme &theme = *GlobalValues::CurrentTheme;
    setIndicatorColor(GlobalValues::IsConnected ? theme.SuccessColor() : theme.FailColor());
}

void ConnectionNotifierViewModel::setConnectedDeviceName(const QString &value)
{
    // The robot names itself: a line break in its name would break the strip and the card.
    const QString shown = OutsideText::Escaped(value);
    SetProperty(m_ConnectedDeviceName, shown, QStringLiteral("ConnectedDeviceName"));
    // A shown name of "WEXA1" gives "Connected To: WEXA1".
    SetProperty(m_ConnectionString, m_FillerString + shown, QStringLiteral("ConnectionString"));
}
