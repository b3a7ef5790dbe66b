/*
 * Reads the operating configuration with ConfigViewModel::GetConfigViewModel and checks three
 * outcomes: a filled model, a null model with a toast, and a NullConfig exception. A RobotLink
 * supplies the simulated robot and records the toasts. The depth unit lives in a process-wide
 * settings object, so the fixture puts it back after each test.
 */
#include "link/RobotLink.h"
#include "screens/ConfigViewModel.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "support/FakeFileHandling.h"
#include "support/QtPrinters.h"
#include "support/ScaledTime.h"

#include <gtest/gtest.h>

namespace {

// The robot's operating configuration read over a real pseudo-terminal into a new view model.
class ConfigRead : public testing::Test {
protected:
    ConfigRead()
    {
        ServiceRegistry::Register<IFileHandling>(std::make_shared<FakeFileHandling>());
        GlobalValues::Settings = &SettingsViewModel::Instance();
        unitBefore = GlobalValues::Settings->DepthUnit();
    }
    ~ConfigRead() override
    {
        GlobalValues::Settings->setDepthUnit(unitBefore);
        ServiceRegistry::Unregister<IFileHandling>();
    }

    QString unitBefore;
};

TEST_F(ConfigRead, TheRobotsConfigurationInTwoIndependentViewsWithItsModeSelected)
{
    // In centimetres the view model shows the robot's raw depth, so the two compare directly; in
    // metres a stored 150 would read 1.5.
    GlobalValues::Settings->setDepthUnit("cm");
    RobotLink robot;
    const Payloads::Read::OperatingConfig held
        = robot.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.OperatingConfig(); });

    const std::unique_ptr<ConfigViewModel> model = Await(ConfigViewModel::GetConfigViewModel());

    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->OldOptConfig()->OptConfig()->Equals(&held));
    EXPECT_EQ(model->OldOptConfig()->UpperDepth(), static_cast<float>(held.UpperDepth));
    EXPECT_EQ(model->SelectedItem(), ConfigViewModel::GetStringFromOperationMode(held.OperationModeCurrent));
    // If both views wrapped one record, this edit would show up in the old configuration as well.
    model->NewOptConfig()->setUpperDepth(999.0F);
    EXPECT_EQ(model->OldOptConfig()->OptConfig()->UpperDepth, held.UpperDepth)
        << "editing the new configuration leaves the robot's alone";
    EXPECT_TRUE(robot.dialogs->toasts().isEmpty());
}

TEST_F(ConfigRead, ASilentRobotGivesOneFailureToastAndNoModel)
{
    const ScaledTime quick(0.1);
    RobotOptions options;
    options.Faults.Silent = true;
    RobotLink robot(options);

    EXPECT_EQ(Await(ConfigViewModel::GetConfigViewModel()), nullptr);
    EXPECT_EQ(
        robot.dialogs->toasts(), QStringList({ "#DC3545: The Robot is not responding. Please reconnect." }));
}

TEST_F(ConfigRead, AnAnswerWithoutAConfigurationFailsWithConfigWasNull)
{
    RobotOptions options;
    options.Faults.CorruptCrc = true;
    RobotLink robot(options);

    // A try block rather than EXPECT_THROW lets the message be checked too; an exception of
    // another type escapes and fails the test.
    try {
        Await(ConfigViewModel::GetConfigViewModel());
        FAIL() << "a model was built";
    } catch (const NullConfig &error) {
        EXPECT_STREQ(error.what(), "config was null");
    }
}

} // namespace
