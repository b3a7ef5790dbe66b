#pragma once

#include "screens/MasterPage.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pages {

// The navigation shell: the menu beside the page chosen from it, which opens on the connect page.
// Every choice opens a new page object; the former page is dropped.
class MainPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainPageLogic)
    QML_UNCREATABLE("the application creates the main page")
    Q_PROPERTY(Pages::MasterPage *masterPage READ masterPage CONSTANT)
    Q_PROPERTY(QString FirstPage READ FirstPage CONSTANT)

public:
    explicit MainPage(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    MasterPage *masterPage() { return &menu; }
    static QString FirstPage() { return QStringLiteral("ConnectPage"); }

    // Opens the entry's page; anything but a menu entry, also none, does nothing.
    Q_INVOKABLE void OnItemSelected(QObject *item);

signals:
    // The shell replaces its page with a new page of this type.
    void detailRequested(const QString &targetType);

private:
    MasterPage menu;
};

} // namespace Pages
