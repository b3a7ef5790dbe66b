#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Where the dialog service and the window's dialog layer meet: the service asks through these
// signals and the layer answers through Answer. Both sides name typed members, so a renamed one
// shows in the checks of the pages, not in a dialog that never opens.
class DialogRequests : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Has the window load its dialog layer if none listens yet; true when one listens to every request.
    bool ShowLayer();

    // The user's answer to the dialog of that request number.
    Q_INVOKABLE void Answer(int id, const QVariant &answer) { emit answered(id, answer); }

signals:
    void layerNeeded();
    // The request's kind, title, number and what else the kind shows.
    void opened(const QVariantMap &request);
    void closed(int id);
    void percentageSet(int id, int percentage);
    // Colours as "#RRGGBB" texts.
    void toastShown(
        const QString &message, const QString &backgroundColor, const QString &textColor, int seconds);
    void answered(int id, const QVariant &answer);
};
