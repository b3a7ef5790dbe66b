/*
 * Opens a pseudo-terminal pair and moves bytes through its master side without waiting. The
 * constructor must grant and unlock the master before it can open the slave by name. Write and
 * ReadAvailable then work until the kernel has no more room or no more data.
 */
#include "robot-sim/PseudoTerminal.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwSystemError(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0)
        throwSystemError("posix_openpt");
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        // Saved first because close may overwrite errno. A throwing constructor runs no
        // destructor, so the descriptors opened so far are closed by hand.
        const int error = errno;
        ::close(master);
        throw std::system_error(error, std::generic_category(), "pseudo-terminal slave");
    }
    slavePath = QString::fromLocal8Bit(name);
    slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw {};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
        const int error = errno;
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        throw std::system_error(error, std::generic_category(), "pseudo-terminal slave");
    }
    // Raw mode also stops the terminal from translating line ends or acting on control characters,
    // which would alter binary packets.
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(slave);
    ::close(master);
}

qsizetype PseudoTerminal::Write(const char *data, qsizetype size)
{
    qsizetype written = 0;
    while (written < size) {
        const ssize_t count = ::write(master, data + written, static_cast<size_t>(size - written));
        if (count > 0) {
            written += count;
            continue;
        }
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            throwSystemError("write to pseudo-terminal");
        // The buffer is full; the caller keeps the rest and offers it again later.
        break;
    }
    return written;
}

QByteArray PseudoTerminal::ReadAvailable()
{
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count > 0) {
            // One read may return only part of what waits, so reading goes on until the master has
            // nothing left.
            received.append(buffer, count);
            continue;
        }
        // EAGAIN: nothing more now. EIO: no slave open, which cannot happen while this end holds one.
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    return received;
}
