#include "link/ReceiveDrain.h"

#include "core/CancellationToken.h"
#include "core/ServiceRegistry.h"
#include "link/IBluetooth.h"
#include "link/LineLock.h"

#include <qcoro/qcorosignal.h>

namespace ReceiveDrain {

QCoro::Task<Result> Drain(ReadFailure onReadFailure)
{
    const LineLock::Hold line = co_await LineLock::Acquire();
    co_return co_await DrainHeld(std::move(onReadFailure));
}

QCoro::Task<Result> DrainHeld(ReadFailure onReadFailure)
{
    Result drained;
    const CancellationTokenSource budget(MaxDrainMilliseconds);
    while (!budget.IsCancellationRequested()) {
        const CancellationTokenSource limit(ReadTimeoutMilliseconds);
        QByteArray chunk;
        bool failed = false;
        try {
            chunk = co_await ServiceRegistry::Get<IBluetooth>().ReadAsync(limit.Token(), 1);
        } catch (const std::exception &error) {
            if (!onReadFailure)
                throw;
            onReadFailure(error);
            failed = true;
        }
        // A failed read costs its whole time limit, as a silent one does, so a transport that fails at
        // once cannot spin the drain past its budget.
        if (failed) {
            if (!limit.IsCancellationRequested())
                co_await qCoro(limit.Token().Notifier(), &Cancellation::State::cancelled);
            continue;
        }
        if (chunk.isEmpty())
            break;
        drained.Bytes += static_cast<int32_t>(chunk.size());
        drained.LastChunk = chunk;
    }
    co_return drained;
}

} // namespace ReceiveDrain
