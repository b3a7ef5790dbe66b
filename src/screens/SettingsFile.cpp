/*
 * Loads and stores the settings as plain lines of text and converts single lines to and from their
 * values. Read and Write work on the whole file, so changing one setting means writing all lines
 * again in the same order.
 */
#include "screens/SettingsFile.h"

#include "storage/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace SettingsFile {

QString Path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("settings.txt"));
}

std::optional<QStringList> Read()
{
    // Narrows the rights of a file that is already there before its contents are read.
    OwnerOnlyFile::Tighten(Path());
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return SplitLines(QString::fromUtf8(bytes));
}

QString Write(const QStringList &lines)
{
    const QString path = Path();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("the folder of %1 cannot be made").arg(path);
    QSaveFile file(path);
    const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    // The rights are set before the first byte is written, and commit comes last because only it
    // puts the new file in place. After an earlier failure QSaveFile discards the temporary file.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, at - start);
        // A pair counts as one break: in "a\r\nb" the line "a" ends at index 1, index 2 is skipped
        // and the next line starts at 3.
        if (c == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n'))
            ++at;
        start = at + 1;
    }
    // A closing break adds no empty line: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // one.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

std::optional<bool> ReadBoolean(const QString &line)
{
    const QString word = line.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int32_t> ReadWholeNumber(const QString &line)
{
    bool numeric = false;
    // A number beyond 32 bits, such as 2147483648, fails just as a word does.
    const int value = line.trimmed().toInt(&numeric, 10);
    if (!numeric)
        return std::nullopt;
    return value;
}

QString WriteBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace SettingsFile
