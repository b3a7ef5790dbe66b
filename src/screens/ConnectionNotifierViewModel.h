#pragma once

#include "link/IConnectionNotifier.h"
#include "screens/BaseViewModel.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The connection strip in every page's title bar: "Connected To: " and the robot's name, and a dot in
// the colour of the connection state.
class ConnectionNotifierViewModel : public BaseViewModel, public IConnectionNotifier {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString NOTIFY
            ConnectionStringChanged)
    Q_PROPERTY(QString ConnectedDeviceName READ ConnectedDeviceName WRITE setConnectedDeviceName NOTIFY
            ConnectedDeviceNameChanged)
    Q_PROPERTY(QColor IndicatorColor READ IndicatorColor WRITE setIndicatorColor NOTIFY IndicatorColorChanged)

public:
    // Starts from the process-wide connection state and the current theme.
    ConnectionNotifierViewModel();

    QString ConnectionString() const { return _ConnectionString; }
    void setConnectionString(const QString &value)
    {
        SetProperty(_ConnectionString, value, QStringLiteral("ConnectionString"));
    }
    QString ConnectedDeviceName() const { return _ConnectedDeviceName; }
    void setConnectedDeviceName(const QString &value);
    QColor IndicatorColor() const { return _IndicatorColor; }
    void setIndicatorColor(const QColor &value)
    {
        SetProperty(_IndicatorColor, value, QStringLiteral("IndicatorColor"));
    }

    void SetConnectedDeviceName(const QString &name) override { setConnectedDeviceName(name); }
    void SetIndicatorColor(const QString &colour) override { setIndicatorColor(QColor(colour)); }

signals:
    void ConnectionStringChanged();
    void ConnectedDeviceNameChanged();
    void IndicatorColorChanged();

private:
    static inline const QString _FillerString = QStringLiteral("Connected To: ");

    QString _ConnectionString;
    QString _ConnectedDeviceName;
    QColor _IndicatorColor;
};
