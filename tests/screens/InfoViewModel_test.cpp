/*
 * Checks the texts made from a device configuration and a sensor reading, and the device name and
 * version rules of the connect page. The functions under test are static and get their input as
 * arguments, so the tests share no state; a missing payload gives an empty text.
 */
#include "ScreensTestSupport.h"
#include "screens/ConnectPage.h"
#include "screens/InfoViewModel.h"

#include <gtest/gtest.h>

namespace {

Payloads::Read::DeviceConfig device(uint16_t memory, uint16_t low, uint16_t high)
{
    Payloads::Read::DeviceConfig config;
    config.MemorySensor = memory;
    config.BatteryLimitLow = low;
    config.BatteryLimitHigh = high;
    return config;
}

TEST(InfoTexts, MemoryInKilobytesOfFourKilobytePages)
{
    EXPECT_EQ(InfoViewModel::MemoryText(device(1, 0, 0)), "0 KB / 32 MB");
    // One page is taken off the count: 100 gives 99 × 4 = 396 KB, and 1 gives 0 KB.
    EXPECT_EQ(InfoViewModel::MemoryText(device(100, 0, 0)), "396 KB / 32 MB");
    EXPECT_EQ(InfoViewModel::MemoryText(std::nullopt), "");
}

TEST(InfoTexts, BatteryBetweenItsLimitsInExactArithmetic)
{
    // The share is (reading - low) / (high - low), held between 0 and 100: 14000 gives 2000 /
    // 4000.
    const struct {
        uint32_t reading;
        uint16_t low;
        uint16_t high;
        const char *expected;
    } cases[] = {
        { 14000, 12000, 16000, "50%" },
        { 13160, 12000, 16000, "29%" }, // 0.29 × 100 is 28.999... in binary floating point
        { 11000, 12000, 16000, "0%" }, { 17000, 12000, 16000, "100%" }, { 16000, 12000, 16000, "100%" },
        { 12000, 16000, 12000, "100%" }, // limits the wrong way round: -4000 / -4000
        { 14000, 14000, 14000, "" }, // equal limits: no percentage
    };
    for (const auto &c : cases) {
        Payloads::Read::Sensor sensor;
        sensor.SensorBattery = c.reading;
        EXPECT_EQ(InfoViewModel::BatteryText(device(0, c.low, c.high), sensor), c.expected) << c.reading;
    }
    EXPECT_EQ(InfoViewModel::BatteryText(device(0, 1, 2), std::nullopt), "");
}

TEST(ConnectPageRules, ProductNameAndVersionText)
{
    const auto named = [](const char *name) {
        BluetoothDevice device;
        device.Name = name;
        return Pages::ConnectPage::IsWexaRobot(device);
    };
    EXPECT_TRUE(named("WEXA-12"));
    EXPECT_FALSE(named("WEXA"));
    EXPECT_FALSE(named("wexa-12"));
    EXPECT_FALSE(named("MyWEXA"));
    EXPECT_EQ(Pages::ConnectPage::VersionTextOf(93), "v0.93");
    // Hundreds and remainder, without padding: 105 splits into 1 and 5.
    EXPECT_EQ(Pages::ConnectPage::VersionTextOf(105), "v1.5");
}

} // namespace
