#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One entry of the navigation menu.
class MasterPageItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("menu entries come from the menu page")
    Q_PROPERTY(QString Icon READ Icon CONSTANT)
    Q_PROPERTY(QString Title READ Title CONSTANT)
    Q_PROPERTY(bool Visible READ Visible CONSTANT)
    Q_PROPERTY(QString TargetType READ TargetType CONSTANT)

public:
    // TargetType is the name of the page to open, a QML type of the screens.
    MasterPageItem(QString icon, QString title, bool visible, QString targetType, QObject *parent)
        : QObject(parent)
        , _Icon(std::move(icon))
        , _Title(std::move(title))
        , _Visible(visible)
        , _TargetType(std::move(targetType))
    {
    }

    QString Icon() const { return _Icon; }
    QString Title() const { return _Title; }
    // Nothing reads it: an entry in the list always shows.
    bool Visible() const { return _Visible; }
    QString TargetType() const { return _TargetType; }

private:
    QString _Icon;
    QString _Title;
    bool _Visible;
    QString _TargetType;
};
