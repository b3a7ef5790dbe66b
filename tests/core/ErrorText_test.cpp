/*
 * Checks the text made from an exception: Full starts with the type name, MessageAndTrace with the
 * message, and both continue with a stack trace.
 */
#include "core/ErrorText.h"
#include "core/OperationCanceledError.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A separate function gives the trace a known name to look for.
QString caughtHere(const std::exception &error)
{
    return ErrorText::Full(error);
}

TEST(ErrorText, FullTextNamesTypeMessageAndTheCatchingFunction)
{
    const QString text = caughtHere(OperationCanceledError());
    EXPECT_TRUE(text.startsWith("OperationCanceledError: The operation was canceled.\n   at "))
        << qPrintable(text);
    EXPECT_TRUE(text.contains("caughtHere")) << qPrintable(text);
    EXPECT_TRUE(text.contains("ErrorText_test.cpp:")) << qPrintable(text);
}

TEST(ErrorText, MessageAndTraceLeavesTheTypeOut)
{
    const QString text = ErrorText::MessageAndTrace(std::out_of_range("index 7"));
    EXPECT_TRUE(text.startsWith("index 7\n   at ")) << qPrintable(text);
}

} // namespace
