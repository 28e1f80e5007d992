#pragma once

// zozide-cli: fleet work from the command line. `run` is the whole program apart from the
// application object and the signal handler, so the tests drive it in-process.
//
// Exit codes: 0 success (diff: equal), 1 some controller failed (diff: different), 2 the
// command could not be carried out at all (bad arguments, unreadable file or network list).

#include <QStringList>
#include <QTextStream>

namespace cli {

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

/// Runs one command line (`arguments` starts with the program name). `terminal`: standard
/// output is a terminal, so `watch` may redraw its table in place.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, bool terminal = false);

/// Asks a running `watch` to stop at its next tick (safe from a signal handler).
void requestStop();
/// Clears a stop request (the next `watch` runs again).
void clearStopRequest();

} // namespace cli
