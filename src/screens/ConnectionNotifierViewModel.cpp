/*
 * Fills the connection strip from the process-wide link state at construction, and rebuilds the
 * caption whenever the name is set.
 */
#include "screens/ConnectionNotifierViewModel.h"

#include "screens/SharedObjects.h"
#include "screens/Theme.h"

ConnectionNotifierViewModel::ConnectionNotifierViewModel()
{
    // Only a null name becomes "None"; an empty, non-null name is shown as it is.
    setConnectedDeviceName(GlobalValues::ConnectedDeviceName.isNull() ? QStringLiteral("None")
                                                                      : GlobalValues::ConnectedDeviceName);
    const Theme &theme = *GlobalValues::CurrentTheme;
    setIndicatorColor(GlobalValues::IsConnected ? theme.SuccessColor() : theme.FailColor());
}

void ConnectionNotifierViewModel::setConnectedDeviceName(const QString &value)
{
    SetProperty(m_ConnectedDeviceName, value, QStringLiteral("ConnectedDeviceName"));
    // The caption is derived here, so "None" gives "Connected To: None".
    SetProperty(m_ConnectionString, m_FillerString + value, QStringLiteral("ConnectionString"));
}
