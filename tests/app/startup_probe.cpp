// Runs the entry point's command-line sequence and prints what came of it, one "key=value" a
// line, instead of opening the window. The start-up test runs it as a child process, because
// only a fresh process can create its QApplication from a command line.
#include "app/startup.h"

#include <QApplication>
#include <QStyle>
#include <QTextStream>

#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("zozide-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.21"));
    std::unique_ptr<QApplication> app;
    const StartupOptions options = startApplication(argc, argv, &app);
    if (options.exitNow) {
        return options.exitCode;
    }
    QTextStream out(stdout);
    out << "platform=" << QGuiApplication::platformName() << '\n'
        << "style=" << QApplication::style()->objectName().toLower() << '\n'
        << "reverse=" << (QGuiApplication::layoutDirection() == Qt::RightToLeft) << '\n'
        << "data-dir=" << options.dataDir << '\n'
        << "language=" << options.language << '\n';
    return 0;
}
