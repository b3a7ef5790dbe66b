/*
 * Announces a change by name first, then finds the property of that name in the object's actual
 * class and invokes its NOTIFY signal directly.
 */
#include "screens/BaseViewModel.h"

#include <QMetaProperty>

void BaseViewModel::OnPropertyChanged(const QString &propertyName)
{
    emit PropertyChanged(this, propertyName);
    const int index = metaObject()->indexOfProperty(propertyName.toUtf8().constData());
    // A name that is no declared property reaches the PropertyChanged listeners alone.
    if (index < 0)
        return;
    const QMetaProperty property = metaObject()->property(index);
    if (property.hasNotifySignal())
        property.notifySignal().invoke(this, Qt::DirectConnection);
}
