/*
 * Runs the firmware on a worker thread between a paced input and a paced output. In each round
 * pump delivers arrived bytes, sends what the rate allows and returns the next deadline; waitFor
 * then sleeps until that deadline, line activity or the stop signal. Bytes it reads go into
 * incoming first and reach the firmware in a later pump. The firmware lock is held during pump but
 * not during the sleep, which is when WithFirmware gets its turn.
 */
#include "robot-sim/SimulatedRobot.h"

#include "robot-sim/StreamLine.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace {

// The most a single write hands the terminal.
constexpr qsizetype MaxWrite = 4096;
// A paced line is topped up, and its arrivals handed over, at most this often, so a fast line costs no
// wake-up per byte.
constexpr auto PacingGranularity = std::chrono::milliseconds(1);

} // namespace

namespace {

QString terminalPath(const RobotLine &line)
{
    const auto *terminal = dynamic_cast<const PseudoTerminal *>(&line);
    return terminal ? terminal->SlavePath() : QString();
}

} // namespace

SimulatedRobot::SimulatedRobot(RobotOptions options)
    : SimulatedRobot(std::move(options), std::make_unique<PseudoTerminal>())
{
}

SimulatedRobot::SimulatedRobot(RobotOptions options, int streamDescriptor)
    : SimulatedRobot(std::move(options), std::make_unique<StreamLine>(streamDescriptor))
{
}

SimulatedRobot::SimulatedRobot(RobotOptions options, std::unique_ptr<RobotLine> robotLine)
    : line(std::move(robotLine))
    , portPath(terminalPath(*line))
    , pacer(options.BytesPerSecond)
    , incoming(options.BytesPerSecond)
    , firmware(std::move(options))
    , stopSignal(eventfd(0, EFD_CLOEXEC))
{
    if (stopSignal < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    // Started last, since run uses the members initialised above and the stop descriptor.
    worker = std::thread([this] { run(); });
}

SimulatedRobot::~SimulatedRobot()
{
    const uint64_t one = 1;
    // Wakes a thread that may be in ppoll without a timeout. The join must come before the close,
    // because waitFor polls this descriptor.
    [[maybe_unused]] const ssize_t written = ::write(stopSignal, &one, sizeof one);
    worker.join();
    ::close(stopSignal);
}

void SimulatedRobot::run()
{
    while (waitFor(pump(Clock::now()))) { }
}

SimulatedRobot::Wait SimulatedRobot::pump(Clock::time_point now)
{
    const std::lock_guard lock(firmwareLock);
    if (const QByteArray arrived = incoming.TakeArrived(now); !arrived.isEmpty())
        firmware.Receive(arrived, now);
    Wait wait = sendOutput(now);
    // The earlier of the two deadlines wins, so waiting for output does not hold up arriving
    // input.
    if (const auto look = incoming.NextLook(now, PacingGranularity);
        look && (!wait.until || *look < *wait.until))
        wait.until = look;
    return wait;
}

SimulatedRobot::Wait SimulatedRobot::sendOutput(Clock::time_point now)
{
    firmware.Tick(now);
    const std::optional<Clock::time_point> due = firmware.NextOutputDue();
    if (!due || *due > now) {
        lineIdle = true;
        return { due, false };
    }
    const bool startsRun = std::exchange(lineIdle, false);
    if (startsRun)
        pacer.StartRun(now);
    const qsizetype allowance = pacer.Allowance(now);
    // The first byte of a run is awaited exactly, as an acknowledgement would be; the rest in batches.
    if (allowance == 0)
        return { startsRun ? pacer.NextSlot() : std::max(pacer.NextSlot(), now + PacingGranularity), false };
    const QByteArray bytes = firmware.DueOutput(std::min(allowance, MaxWrite), now);
    const qsizetype written = line->Write(bytes);
    // Firmware and pacer are told only of bytes the line took: with 100 offered and 60 written,
    // both are given 60.
    firmware.ConsumeOutput(written, now);
    pacer.Sent(written);
    if (written < bytes.size())
        return { std::nullopt, true };
    // A deadline of now makes waitFor poll without sleeping, so input and the stop signal are
    // still looked at between batches.
    return { now, false };
}

bool SimulatedRobot::waitFor(const Wait &wait)
{
    pollfd watched[] = {
        // An ended line is watched no more: it would report a hang-up on every poll.
        { line->Ended() ? -1 : line->Descriptor(),
            static_cast<short>(POLLIN | (wait.forRoomToWrite ? POLLOUT : 0)), 0 },
        { stopSignal, POLLIN, 0 },
    };
    timespec timeout {};
    if (wait.until) {
        // A deadline already past becomes zero, because ppoll rejects a negative timeout.
        const auto left = std::max(Clock::duration::zero(), *wait.until - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        timeout.tv_sec = seconds.count();
        timeout.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count();
    }
    // After EINTR the revents are still 0, so the thread just pumps again.
    if (ppoll(watched, 2, wait.until ? &timeout : nullptr, nullptr) < 0 && errno != EINTR)
        throw std::system_error(errno, std::generic_category(), "ppoll");
    if (watched[1].revents & POLLIN)
        return false;
    if (watched[0].revents & (POLLIN | POLLHUP | POLLERR))
        incoming.Carry(line->ReadAvailable(), Clock::now());
    // Copied into an atomic, since LineEnded may be called from another thread.
    lineEnded = line->Ended();
    return true;
}
