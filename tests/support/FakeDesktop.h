#pragma once

#include "storage/IDesktop.h"

#include <QList>
#include <QQueue>

// A scripted desktop: each dialog takes the next answer from its queue (an empty queue cancels) and
// records what it was asked to offer.
class FakeDesktop : public IDesktop {
public:
    struct SaveRequest {
        FileTypeChoice choice;
        QString suggestedFileName;
    };

    QQueue<std::optional<QString>> saveAnswers;
    QQueue<std::optional<QString>> openAnswers;
    bool launchResult = true;

    QList<SaveRequest> saveRequests;
    QStringList openRequests; // the extension each open dialog filtered on
    QList<QUrl> launched;

    QCoro::Task<std::optional<QString>> PickSaveFile(
        FileTypeChoice choice, QString suggestedFileName) override
    {
        saveRequests << SaveRequest { choice, suggestedFileName };
        co_return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
    }

    QCoro::Task<std::optional<QString>> PickOpenFile(QString extension) override
    {
        openRequests << extension;
        co_return openAnswers.isEmpty() ? std::nullopt : openAnswers.dequeue();
    }

    QCoro::Task<bool> Launch(QUrl target) override
    {
        launched << target;
        co_return launchResult;
    }
};
