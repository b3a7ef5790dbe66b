/*
 * Turns SIGTERM and SIGINT into an ordinary quit by way of a socket pair: the handler writes the
 * signal number as one byte to wakeUp[0], the notifier sees wakeUp[1] become readable, and quit
 * reads the byte in the event loop, logs it and quits. The pair is shared by the whole process, so
 * only one object may exist at a time.
 */
#include "screens/platform/TerminationSignals.h"

#include "core/Logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler's end [0] and the notifier's end [1].
std::array<int, 2> wakeUp { -1, -1 };
constexpr std::array<int, 2> Signals { SIGTERM, SIGINT };

void onSignal(int number)
{
    const auto byte = static_cast<char>(number);
    // Nothing else is safe in a signal handler; a full socket means a quit is on its way already.
    (void)!::write(wakeUp[0], &byte, 1);
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Signals)
        sigaction(number, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp.data()) != 0)
        throw std::runtime_error("no socket for the termination signals");
    notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::quit);
    // Comes last, since the handler needs an open socket to write to.
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals()
{
    // Default handling returns before the sockets close, so that a later signal does not write to
    // a closed descriptor.
    setHandler(SIG_DFL);
    delete notifier;
    ::close(wakeUp[0]);
    ::close(wakeUp[1]);
    wakeUp = { -1, -1 };
}

void TerminationSignals::quit()
{
    char byte = 0;
    if (::read(wakeUp[1], &byte, 1) != 1)
        return;
    Logging::WriteToLogs(
        QStringLiteral("Application ending on signal %1.").arg(QString::fromLocal8Bit(strsignal(byte))));
    QCoreApplication::quit();
}
