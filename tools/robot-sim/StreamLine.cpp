#include "robot-sim/StreamLine.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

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
    while (written < size && !ended) {
        // MSG_NOSIGNAL: a closed far end ends the line instead of killing the robot.
        const ssize_t count
            = ::send(descriptor, data + written, static_cast<size_t>(size - written), MSG_NOSIGNAL);
        if (count > 0)
            written += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
            ended = true;
    }
    return written;
}

QByteArray StreamLine::ReadAvailable()
{
    QByteArray received;
    char buffer[4096];
    while (!ended) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0)
            received.append(buffer, count);
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
            ended = true;
    }
    return received;
}
