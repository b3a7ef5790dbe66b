#pragma once

#include "screens/MasterPageItem.h"
#include "screens/QmlObjectList.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Pages {

// The navigation menu: Connect, Evaluate and Settings, and Configure second in advanced mode.
class MasterPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MasterPageLogic)
    QML_UNCREATABLE("the menu page belongs to the main page")
    Q_PROPERTY(QQmlListProperty<MasterPageItem> ListView READ listViewForQml NOTIFY ListViewChanged)

public:
    // The entries follow the settings' advanced mode.
    explicit MasterPage(QObject *parent = nullptr);

    // The entries of the menu list, MasterPageItem objects in menu order.
    QList<QObject *> ListView() const { return m_ListView; }
    QQmlListProperty<MasterPageItem> listViewForQml()
    {
        return ReadOnlyQmlList<MasterPageItem>(this, &m_ListView);
    }
    // Rebuilds the menu with or without Configure.
    Q_INVOKABLE void ShowAdvancedMenu(bool show);

signals:
    void ListViewChanged();

private:
    void setItems(QList<QObject *> entries);

    QList<QObject *> m_ListView;
};

} // namespace Pages
