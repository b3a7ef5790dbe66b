#pragma once

#include <QObject>
#include <QString>
#include <utility>

// Base of every view model. A change is announced twice: through PropertyChanged with the property's
// name, and through the property's own NOTIFY signal, which the QML bindings listen to.
class BaseViewModel : public QObject {
    Q_OBJECT
public:
    explicit BaseViewModel(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void PropertyChanged(QObject *sender, const QString &propertyName);

protected:
    virtual void OnPropertyChanged(const QString &propertyName);

    // Stores, then notifies; equal values notify again, which the screens rely on to refresh.
    template <class T, class V> void SetProperty(T &field, V &&NewValue, const QString &PropertyName)
    {
        field = std::forward<V>(NewValue);
        OnPropertyChanged(PropertyName);
    }
};
