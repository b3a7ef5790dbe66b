/*
 * Checks how BluetoothCommunication::SendPacketAndWaitForReply repeats a request, against a
 * simulated robot whose faults delay, split, corrupt or withhold the answer. The parameterized
 * test compares the packets the robot received with the expected number of sendings and then looks
 * at the retry state, the log and the decoded answer. The separate tests cover a closed port, an
 * answer that outlasts one attempt and an answer with a bad checksum.
 */
#include "ApplicationLog.h"
#include "RobotLink.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "support/Await.h"

#include <gtest/gtest.h>

namespace {

// Logged once when the attempts are spent, not once for each attempt.
const QString failedOperatingConfigRead = QStringLiteral("Failed to send package of type 0x2");

QByteArray operatingConfigRead()
{
    return DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config);
}

// The fault and maxRetries are the input; sendings and answered are the expected outcome.
// maxRetries counts the first sending too, so 1 means no repetition.
struct ExchangeCase {
    const char *name;
    RobotFaults faults;
    int maxRetries;
    int sendings;
    bool answered;
};

void PrintTo(const ExchangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RequestExchange : public testing::TestWithParam<ExchangeCase> {
protected:
    void SetUp() override { ApplicationLog::Clear(); }
};

TEST_P(RequestExchange, SendsTheSameBytesUntilAnAnswerComesOrTheAttemptsAreSpent)
{
    RobotOptions options;
    options.Faults = GetParam().faults;
    RobotLink link(options);
    // Set after RobotLink, whose constructor puts it to 5.
    GlobalValues::MaxRetries = GetParam().maxRetries;
    const QByteArray request = operatingConfigRead();

    const QByteArray answer = Await(BluetoothCommunication::SendPacketAndWaitForReply(request));

    EXPECT_EQ(link.ReceivedPackets(), QList<QByteArray>(GetParam().sendings, request));
    // Retries counts the attempts that got no answer: an answer at the third sending leaves 2, and
    // five unanswered sendings leave 5.
    EXPECT_EQ(
        BluetoothCommunication::Retries, GetParam().answered ? GetParam().sendings - 1 : GetParam().sendings);
    EXPECT_EQ(BluetoothCommunication::NeedToRetry, !GetParam().answered);
    EXPECT_EQ(ApplicationLog::Count(failedOperatingConfigRead), GetParam().answered ? 0 : 1);
    if (GetParam().answered) {
        const PayloadRecord record = DataOverhead::UnWrapDataOverHead(answer);
        ASSERT_TRUE(std::holds_alternative<Payloads::Read::OperatingConfig>(record))
            << answer.toHex(' ').constData();
        const auto robotConfig
            = link.robot.WithFirmware([](RobotFirmware &firmware) { return firmware.OperatingConfig(); });
        // Comparing with the configuration held by the robot shows that the payload arrived
        // intact, not merely that the packet has the right type.
        EXPECT_TRUE(std::get<Payloads::Read::OperatingConfig>(record).Equals(&robotConfig));
    } else {
        EXPECT_TRUE(answer.isEmpty());
    }
}

// An answer at attempt 5 of 5 is still accepted, while one due at attempt 2 is missed when only 1
// is allowed. In the split case the four header bytes arrive in two halves 100 ms apart, and the
// first attempt must join them without a second sending.
INSTANTIATE_TEST_SUITE_P(Cases, RequestExchange,
    testing::Values(ExchangeCase { "FirstAttempt", {}, 5, 1, true },
        ExchangeCase { "SilentRobot", RobotFaults { .Silent = true }, 5, 5, false },
        ExchangeCase { "SilentRobotWithOneAttempt", RobotFaults { .Silent = true }, 1, 1, false },
        ExchangeCase { "ThirdAttempt", RobotFaults { .AnswerAtAttempt = 3 }, 5, 3, true },
        ExchangeCase { "LastAttempt", RobotFaults { .AnswerAtAttempt = 5 }, 5, 5, true },
        ExchangeCase { "BeyondTheLastAttempt", RobotFaults { .AnswerAtAttempt = 2 }, 1, 1, false },
        ExchangeCase { "HeaderAsTwoPlusTwo",
            RobotFaults { .SplitAnswerAfterBytes = 2, .SplitPauseMilliseconds = 100 }, 5, 1, true }),
    [](const auto &info) { return info.param.name; });

TEST(RequestExchangeFailures, FailedWriteEndsAtOnceWithoutItsOwnLogLine)
{
    ApplicationLog::Clear();
    RobotLink link;
    link.link->ClosePort();
    EXPECT_TRUE(Await(BluetoothCommunication::SendPacketAndWaitForReply(operatingConfigRead())).isEmpty());
    // One line despite five allowed attempts shows that a failed write is not retried.
    EXPECT_EQ(ApplicationLog::Count("The serial port is not open."), 1);
    EXPECT_EQ(ApplicationLog::Count(failedOperatingConfigRead), 0);
}

TEST(RequestExchangeFailures, LateAnswerIsTakenByTheNextAttempt)
{
    ApplicationLog::Clear();
    RobotOptions options;
    // 700 ms is longer than one attempt waits, so the request goes out a second time before the
    // first answer arrives. The second attempt accepts that answer because both requests are
    // identical.
    options.Faults.AnswerDelayMilliseconds = 700;
    RobotLink link(options);
    const QByteArray request = operatingConfigRead();
    const QByteArray answer = Await(BluetoothCommunication::SendPacketAndWaitForReply(request));
    EXPECT_EQ(link.ReceivedPackets().size(), 2);
    EXPECT_TRUE(
        std::holds_alternative<Payloads::Read::OperatingConfig>(DataOverhead::UnWrapDataOverHead(answer)));
    EXPECT_EQ(ApplicationLog::Count(failedOperatingConfigRead), 0);
}

TEST(RequestExchangeFailures, AnswerWithABadCrcStillEndsTheExchange)
{
    RobotOptions options;
    options.Faults.CorruptCrc = true;
    RobotLink link(options);
    const QByteArray answer = Await(BluetoothCommunication::SendPacketAndWaitForReply(operatingConfigRead()));
    EXPECT_EQ(link.ReceivedPackets().size(), 1);
    // The exchange returns the packet without judging its checksum: 33 payload bytes plus 5 of
    // framing. The decoder rejects it afterwards with std::monostate, so callers must check the
    // decoded record and not just for an empty answer.
    EXPECT_EQ(answer.size(), 38);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(DataOverhead::UnWrapDataOverHead(answer)));
}

} // namespace
