/*
 * Helpers for tests that work on real files and scripted dialogs: whole-file reads and writes, and
 * a fake dialog service that is registered only while its holder lives.
 */
#pragma once

#include "core/IDialogs.h"
#include "core/ServiceRegistry.h"
#include "support/Await.h"
#include "support/FakeDialogs.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QStringList>
#include <memory>

namespace StorageTest {

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file, and a short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("test file not written");
}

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
