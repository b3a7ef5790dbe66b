#pragma once

#include "screens/MasterPage.h"
#include "screens/PageObject.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace Pages {

// The navigation shell: the menu beside the page chosen from it, which opens on the connect page.
// Every choice opens a new page with a new page object; the former page object is told it is
// replaced and goes once the call that replaced it is over (it may be one of its own handlers).
class MainPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainPageLogic)
    QML_UNCREATABLE("the application creates the main page")
    Q_PROPERTY(Pages::MasterPage *masterPage READ masterPage CONSTANT)
    Q_PROPERTY(QString FirstPage READ FirstPage CONSTANT)

public:
    explicit MainPage(QObject *parent = nullptr);
    ~MainPage() override;

    MasterPage *masterPage() { return &menu; }
    static QString FirstPage() { return QStringLiteral("ConnectPage"); }

    // Opens the entry's page; anything but a menu entry, also none, does nothing.
    Q_INVOKABLE void OnItemSelected(QObject *item);
    // Replaces the shown page with a new page of the type.
    Q_INVOKABLE void Show(const QString &targetType);
    // Replaces the shown page with a page of the type bound to this page object, which may be none.
    void Replace(const QString &targetType, std::unique_ptr<PageObject> page);
    // The page object of the page shown; none for a page without logic.
    PageObject *CurrentPage() const { return current.get(); }

signals:
    // The shell replaces its page with a new page of this type, bound to the page object.
    void detailRequested(const QString &targetType, PageObject *page);

private:
    MasterPage menu;
    std::unique_ptr<PageObject> current;
};

} // namespace Pages
