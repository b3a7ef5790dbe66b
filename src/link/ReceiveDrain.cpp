#include "link/ReceiveDrain.h"

#include "core/CancellationToken.h"
#include "core/ServiceRegistry.h"
#include "link/IBluetooth.h"

namespace ReceiveDrain {

QCoro::Task<Result> Drain()
{
    Result drained;
    const CancellationTokenSource budget(MaxDrainMilliseconds);
    while (!budget.IsCancellationRequested()) {
        const CancellationTokenSource limit(ReadTimeoutMilliseconds);
        const QByteArray chunk = co_await ServiceRegistry::Get<IBluetooth>().ReadAsync(limit.Token(), 1);
        if (chunk.isEmpty())
            break;
        drained.Bytes += static_cast<int32_t>(chunk.size());
        drained.LastChunk = chunk;
    }
    co_return drained;
}

} // namespace ReceiveDrain
