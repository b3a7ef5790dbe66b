/*
 * Moves bytes over a non-blocking descriptor, so neither direction waits for the far end. Write
 * and ReadAvailable loop until the descriptor would block, retry interrupted calls and sort each
 * result through outcomeOf. Once either meets the end, ended stays set and both do nothing more.
 */
#include "robot-sim/StreamLine.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

// What a non-blocking send or read result means: bytes moved, try again, nothing more now, or the
// far end is gone.
enum class Outcome { Moved, Interrupted, WouldBlock, Ended };

Outcome outcomeOf(ssize_t count)
{
    if (count > 0)
        return Outcome::Moved;
    if (count < 0 && errno == EINTR)
        return Outcome::Interrupted;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return Outcome::WouldBlock;
    // A read of 0 is the far end's orderly close; other errors, such as EPIPE or ECONNRESET, count
    // as the end too.
    return Outcome::Ended;
}

} // namespace

StreamLine::StreamLine(int descriptor)
    : descriptor(descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0)
        throw std::system_error(errno, std::generic_category(), "stream descriptor");
}

StreamLine::~StreamLine()
{
    ::close(descriptor);
}

qsizetype StreamLine::Write(const char *data, qsizetype size)
{
    qsizetype written = 0;
    // With size 0 send is not called at all, as its result of 0 would be taken for the end.
    while (written < size && !ended) {
        // MSG_NOSIGNAL: a closed far end ends the line instead of killing the robot.
        const ssize_t count
            = ::send(descriptor, data + written, static_cast<size_t>(size - written), MSG_NOSIGNAL);
        const Outcome outcome = outcomeOf(count);
        if (outcome == Outcome::WouldBlock)
            break;
        if (outcome == Outcome::Moved)
            written += count;
        ended = outcome == Outcome::Ended;
    }
    return written;
}

QByteArray StreamLine::ReadAvailable()
{
    QByteArray received;
    char buffer[4096];
    while (!ended) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        const Outcome outcome = outcomeOf(count);
        if (outcome == Outcome::WouldBlock)
            break;
        if (outcome == Outcome::Moved)
            received.append(buffer, count);
        ended = outcome == Outcome::Ended;
    }
    // May hold bytes even when ended was just set: those read before the close still count.
    return received;
}
