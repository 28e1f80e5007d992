// Entry point of Zozide Settings.
#include "app/globaldata.h"
#include "app/networklist.h"
#include "app/startup.h"
#include "link/clients.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QTextCodec>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("zozide-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.21"));
    // The command line is read before any window system is needed, so that --help and
    // --version work without a display.
    StartupOptions options;
    {
        QCoreApplication commandLine(argc, argv);
        options = parseStartupOptions(QCoreApplication::arguments());
    }
    if (options.exitNow) {
        return options.exitCode;
    }

    auto* app = new QApplication(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    auto* translator = new QTranslator;
    translator->load(QStringLiteral("language_ru"), QCoreApplication::applicationDirPath());
    QCoreApplication::installTranslator(translator);

    auto* data = new cGlobalData;
    applyStartupOptions(options, data);

    const int fontId =
        QFontDatabase::addApplicationFont(QStringLiteral(":resource/fonts/DejaVuSans.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty()) {
        QApplication::setFont(QFont(families.first(), -1, -1, false));
    }

    loadNetworkList(data);
    createClients(data);

    auto* window = new MainWindow(nullptr, data);
    window->show();
    QApplication::exec();

    delete window;
    destroyClients(data);
    delete data;
    delete translator;
    delete app;
    return 0;
}
