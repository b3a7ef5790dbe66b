#include "storage/OwnerOnlyFile.h"

#include "core/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace OwnerOnlyFile {

void Prepare(const QString &path)
{
    // Made with the owner's access only from the start, so there is no moment when others may read
    // it. A file that cannot be made is left to the caller's own open, which tells why.
    const int created
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0)
        ::close(created);
    else
        Tighten(path);
}

void Tighten(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        Logging::WriteToLogs(QStringLiteral("Access to %1 not restricted: %2").arg(path, file.errorString()));
}

} // namespace OwnerOnlyFile
