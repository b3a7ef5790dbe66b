#pragma once

// The fixtures of the screen tests that need the platform services, up to the whole application
// in its window.

#include "ScreensTestSupport.h"
#include "core/IDialogs.h"
#include "screens/App.h"
#include "screens/SettingsViewModel.h"
#include "screens/platform/DialogHost.h"
#include "support/FakeDialogs.h"
#include "support/FakeFileHandling.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

namespace ScreensTest {

// Each test starts from no settings file and an empty log, with the scripted file service and
// Bluetooth and a dialog service of its choice (the scripted one, or the real dialog host)
// registered while it runs.
template <class Dialogs = FakeDialogs> class ServicesFixture : public testing::Test {
protected:
    ServicesFixture()
    {
        RemoveUserFiles();
        ServiceRegistry::Register<IFileHandling>(files);
        ServiceRegistry::Register<IBluetooth>(bluetooth);
        ServiceRegistry::Register<IDialogs>(dialogs);
    }
    ~ServicesFixture() override
    {
        ServiceRegistry::Unregister<IDialogs>();
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IFileHandling>();
    }

    const std::shared_ptr<FakeFileHandling> files = std::make_shared<FakeFileHandling>();
    const std::shared_ptr<FakeBluetooth> bluetooth = std::make_shared<FakeBluetooth>();
    const std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
};

// The application object, made by the test; no Qt or QML warning may show while the test runs.
template <class Dialogs = FakeDialogs> class AppFixture : public ServicesFixture<Dialogs> {
protected:
    AppFixture()
    {
        // The settings object outlives the test: each test starts in basic mode with the default theme.
        SettingsViewModel::Instance().setAdvancedConfig(false);
        SettingsViewModel::Instance().setSelectedTheme("Default");
    }
    void TearDown() override
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
    }

    WarningCatcher warnings;
    std::unique_ptr<App> app;
};

// The application in its shown window, with the real dialog host attached to it.
class WindowFixture : public AppFixture<DialogHost> {
protected:
    void start()
    {
        app = std::make_unique<App>();
        dialogs->Attach(app->Window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    }
};

} // namespace ScreensTest
