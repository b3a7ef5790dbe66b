#pragma once

#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>

class ConnectionNotifierViewModel;
class InfoViewModel;
class QQmlApplicationEngine;
class QQuickWindow;
class Theme;
class WEXADatabase;

namespace Pages {
class MainPage;
}

// The application object: sets up the shared objects and the link state, logs the start and shows
// the navigation shell; checks folder access and Bluetooth once started; closes the link and saves
// the settings when the application goes to sleep.
class App : public QObject {
    Q_OBJECT

public:
    App();
    ~App() override;

    // Run once the shell shows; the user can already work while its dialogs wait.
    QCoro::Task<void> OnStart();
    // Each step runs even when one before it failed, so the settings are saved whatever the link does.
    void OnSleep();
    // After a sleep the user connects again from the connect page.
    void OnResume() { }

    QCoro::Task<void> CheckFilePermissions();
    QCoro::Task<bool> CheckBtAdaptor();

    // The configuration database, created at the first read, so the file opens only when a page
    // first needs it.
    static WEXADatabase &Database();
    // The application object while it exists; the pages reach the shell through it.
    static App &Current();

    Pages::MainPage &MainPage() { return *mainPage; }
    QQuickWindow *Window() const { return window; }

    // "a.b.c.d"
    static QString Version();
    // "name, Version=a.b.c.d"
    static QString Identity();

private:
    static std::unique_ptr<WEXADatabase> database;
    static App *current;

    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<InfoViewModel> info;
    std::unique_ptr<Theme> theme;
    std::unique_ptr<ConnectionNotifierViewModel> notifier;
    std::unique_ptr<Pages::MainPage> mainPage;
    QQuickWindow *window = nullptr;
};
