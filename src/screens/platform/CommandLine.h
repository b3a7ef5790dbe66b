#pragma once

#include <optional>

// The application's own options, answered before any window exists, so they work without a
// display: --help says how to start it and what it reads and writes where, --version its version.
namespace CommandLine {

// The exit code when the arguments asked for one of these; none when the application is to start.
std::optional<int> Answer(int argc, char **argv);

} // namespace CommandLine
