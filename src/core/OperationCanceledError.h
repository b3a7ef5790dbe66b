#pragma once

#include "core/CancellationToken.h"

#include <stdexcept>

// Raised where a cancelled token ends an operation; its text is the one every link log line shows.
class OperationCanceledError : public std::runtime_error {
public:
    OperationCanceledError()
        : std::runtime_error("The operation was canceled.")
    {
    }

    static void ThrowIfCancelled(const CancellationToken &token)
    {
        if (token.IsCancellationRequested())
            throw OperationCanceledError();
    }
};
