#pragma once

#include <QString>

#include <QStringList>

class cGlobalData;

/// What the command line asks of the program.
struct StartupOptions {
    QString dataDir;      ///< empty: "csv" beside the program
    bool exitNow = false; ///< --help, --version or a bad option was handled
    int exitCode = 0;
};

/// Parses --data-dir, --help and --version. Prints help or version (or the error) itself and
/// then sets `exitNow`.
StartupOptions parseStartupOptions(const QStringList& arguments);

/// Points the shared data at the chosen data folder and creates the folder when missing.
void applyStartupOptions(const StartupOptions& options, cGlobalData* data);
