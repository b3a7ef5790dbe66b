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
        , m_Icon(std::move(icon))
        , m_Title(std::move(title))
        , m_Visible(visible)
        , m_TargetType(std::move(targetType))
    {
    }

    QString Icon() const { return m_Icon; }
    QString Title() const { return m_Title; }
    // Nothing reads it: an entry in the list always shows.
    bool Visible() const { return m_Visible; }
    QString TargetType() const { return m_TargetType; }

private:
    QString m_Icon;
    QString m_Title;
    bool m_Visible;
    QString m_TargetType;
};
