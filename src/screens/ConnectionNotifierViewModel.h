/*
 * Offers the connection strip to QML as properties and to the link code as IConnectionNotifier.
 * The interface's two overrides only forward to the property setters, so both routes store and
 * announce a change in the same way.
 */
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
    QML_ELEMENT
    QML_UNCREATABLE("the application creates the connection strip")
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString NOTIFY
            ConnectionStringChanged)
    Q_PROPERTY(QString ConnectedDeviceName READ ConnectedDeviceName WRITE setConnectedDeviceName NOTIFY
            ConnectedDeviceNameChanged)
    Q_PROPERTY(QColor IndicatorColor READ IndicatorColor WRITE setIndicatorColor NOTIFY IndicatorColorChanged)

public:
    // Starts from the process-wide connection state and the current theme.
    ConnectionNotifierViewModel();

    QString ConnectionString() const { return m_ConnectionString; }
    // Replaces the whole line and leaves the name alone; the next setConnectedDeviceName
    // overwrites it.
    void setConnectionString(const QString &value)
    {
        SetProperty(m_ConnectionString, value, QStringLiteral("ConnectionString"));
    }
    QString ConnectedDeviceName() const { return m_ConnectedDeviceName; }
    // Updates ConnectionString as well, so the name and the line stay together.
    void setConnectedDeviceName(const QString &value);
    QColor IndicatorColor() const { return m_IndicatorColor; }
    void setIndicatorColor(const QColor &value)
    {
        SetProperty(m_IndicatorColor, value, QStringLiteral("IndicatorColor"));
    }

    void SetConnectedDeviceName(const QString &name) override { setConnectedDeviceName(name); }
    // QColor parses the text, such as "#00ff00" or a known colour name; text it cannot parse gives
    // an invalid colour.
    void SetIndicatorColor(const QString &colour) override { setIndicatorColor(QColor(colour)); }

signals:
    void ConnectionStringChanged();
    void ConnectedDeviceNameChanged();
    void IndicatorColorChanged();

private:
    // Shared by all instances; its trailing space separates the name that is appended.
    static inline const QString m_FillerString = QStringLiteral("Connected To: ");

    QString m_ConnectionString;
    QString m_ConnectedDeviceName;
    QColor m_IndicatorColor;
};
