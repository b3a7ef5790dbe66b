#include "screens/ConnectionNotifierViewModel.h"

#include "screens/SharedObjects.h"
#include "screens/Theme.h"

ConnectionNotifierViewModel::ConnectionNotifierViewModel()
{
    setConnectedDeviceName(GlobalValues::ConnectedDeviceName.isNull() ? QStringLiteral("None")
                                                                      : GlobalValues::ConnectedDeviceName);
    const Theme &theme = *GlobalValues::CurrentTheme;
    setIndicatorColor(GlobalValues::IsConnected ? theme.SuccessColor() : theme.FailColor());
}

void ConnectionNotifierViewModel::setConnectedDeviceName(const QString &value)
{
    SetProperty(_ConnectedDeviceName, value, QStringLiteral("ConnectedDeviceName"));
    SetProperty(_ConnectionString, _FillerString + value, QStringLiteral("ConnectionString"));
}
