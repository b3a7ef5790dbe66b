#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>

// Objects of type T, kept as QObject pointers, as a list QML reads by its element type and cannot
// change.
template <class T> QQmlListProperty<T> ReadOnlyQmlList(QObject *owner, QList<QObject *> *items)
{
    using List = QQmlListProperty<T>;
    return List(
        owner, items, [](List *list) { return static_cast<QList<QObject *> *>(list->data)->size(); },
        [](List *list, qsizetype index) {
            return qobject_cast<T *>(static_cast<QList<QObject *> *>(list->data)->at(index));
        });
}
