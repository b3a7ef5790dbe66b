#include "storage/FileReplacement.h"

#include "core/OutsideText.h"

#include <stdexcept>

FileReplacement::FileReplacement(const QString &path)
    : file(path)
{
    if (!file.open(QIODevice::WriteOnly))
        fail();
}

void FileReplacement::Write(std::string_view bytes)
{
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        fail();
}

void FileReplacement::Commit()
{
    if (!file.commit())
        fail();
}

void FileReplacement::Replace(const QString &path, std::string_view bytes)
{
    FileReplacement replacement(path);
    replacement.Write(bytes);
    replacement.Commit();
}

void FileReplacement::fail() const
{
    // The path is the user's choice and may hold any character; the message goes to the log.
    throw std::runtime_error(
        OutsideText::Escaped(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()))
            .toStdString());
}
