#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>

// Objects of type T, kept as pointers of T or of a base of it, as a list QML reads by its element
// type and cannot change.
template <class T, class Stored> QQmlListProperty<T> ReadOnlyQmlList(QObject *owner, QList<Stored *> *items)
{
    using List = QQmlListProperty<T>;
    return List(
        owner, items, [](List *list) { return static_cast<QList<Stored *> *>(list->data)->size(); },
        [](List *list, qsizetype index) {
            return qobject_cast<T *>(static_cast<QList<Stored *> *>(list->data)->at(index));
        });
}
