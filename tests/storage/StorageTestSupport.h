#pragma once

#include "link/IDialogs.h"
#include "link/ServiceRegistry.h"
#include "storage/log/Logging.h"
#include "support/FakeDialogs.h"

#include <QFile>
#include <QStringList>
#include <memory>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace StorageTest {

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("test file not written");
}

// The application-log entries written since it was made, each without its time stamp and tab.
class AppendedLog {
public:
    AppendedLog()
        : start(ReadFile(Logging::LogFilePath()).size())
    {
    }

    QStringList Entries() const
    {
        QStringList entries;
        const QString text = QString::fromUtf8(ReadFile(Logging::LogFilePath()).mid(start));
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines)
            entries << (line.contains(QLatin1Char('\t')) ? line.section(QLatin1Char('\t'), 1) : line);
        return entries;
    }

private:
    qsizetype start;
};

// Registers a scripted dialog service for the life of the object.
class RegisteredDialogs {
public:
    RegisteredDialogs()
        : dialogs(std::make_shared<FakeDialogs>())
    {
        ServiceRegistry::Register<IDialogs>(dialogs);
    }
    ~RegisteredDialogs() { ServiceRegistry::Unregister<IDialogs>(); }

    FakeDialogs &operator*() const { return *dialogs; }
    FakeDialogs *operator->() const { return dialogs.get(); }

private:
    std::shared_ptr<FakeDialogs> dialogs;
};

} // namespace StorageTest
