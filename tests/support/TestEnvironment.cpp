/*
 * Redirects HOME and the XDG folders to one temporary folder through environment variables, which
 * must be set before anything looks the folders up.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace TestEnvironment {
namespace {

QTemporaryDir &home()
{
    // Created on first use and removed with its contents when the program ends; every caller gets
    // the same folder.
    static QTemporaryDir dir;
    return dir;
}

void setFolder(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    setenv(variable, QFile::encodeName(path).constData(), 1);
}

} // namespace

void UseTemporaryUserFolders()
{
    const QString root = home().path();
    setenv("HOME", QFile::encodeName(root).constData(), 1);
    setFolder("XDG_DATA_HOME", root + "/.local/share");
    setFolder("XDG_CONFIG_HOME", root + "/.config");
    setFolder("XDG_CACHE_HOME", root + "/.cache");
    setFolder("XDG_RUNTIME_DIR", root + "/.runtime");
    // Qt warns about, and does not use, a runtime folder that others may enter.
    QFile::setPermissions(root + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(root + "/Downloads");
    // The .config folder exists by now because setFolder created it; opening the file would fail
    // otherwise.
    QFile dirs(root + "/.config/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
}

QString HomeFolder()
{
    return home().path();
}

} // namespace TestEnvironment
