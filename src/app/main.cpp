// Entry point of Zozide Settings.
#include "app/globaldata.h"
#include "app/logging.h"
#include "app/networklist.h"
#include "app/startup.h"
#include "link/clients.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QSettings>
#include <QTextCodec>
#include <QTranslator>

#include <memory>

namespace {
// Key of the window geometry in the QSettings store that the organization and application names
// below select.
const char* const kGeometryKey = "window/geometry";
}

int main(int argc, char* argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("zozide"));
    QCoreApplication::setApplicationName(QStringLiteral("zozide-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.21"));
    std::unique_ptr<QApplication> app;
    const StartupOptions options = startApplication(argc, argv, &app);
    // startApplication can ask to quit before any window exists; its exit code is then returned as
    // is.
    if (options.exitNow) {
        return options.exitCode;
    }
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    const QString language = chosenLanguage(options);
    auto* translator = new QTranslator;
    const QString translationWarning = loadTranslation(translator, language, translationFolders());
    // If the translation fails to load, English is recorded as active and the warning is reported,
    // but the translator is still installed.
    setActiveLanguage(translationWarning.isEmpty() ? language : QStringLiteral("en"));
    if (!translationWarning.isEmpty()) {
        addStartupWarning(translationWarning);
    }
    QCoreApplication::installTranslator(translator);

    auto* data = new cGlobalData;
    applyStartupOptions(options, data);
    qCDebug(lcApp) << "language" << language << "data folder" << data->dataDir;

    // If the bundled font fails to load, the family list is empty and the default application font
    // stays.
    const int fontId =
        QFontDatabase::addApplicationFont(QStringLiteral(":resource/fonts/DejaVuSans.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty()) {
        QApplication::setFont(QFont(families.first(), -1, -1, false));
    }

    // The network list sets controllerCount before the clients are created.
    loadNetworkList(data);
    createClients(data);

    auto* window = new MainWindow(nullptr, data);
    // The last geometry; Qt moves a restored window back onto a screen that is there now, and a
    // -geometry/-qwindowgeometry on the command line still wins (applied when the window shows).
    const QByteArray geometry = QSettings().value(QLatin1String(kGeometryKey)).toByteArray();
    if (!geometry.isEmpty()) {
        window->restoreGeometry(geometry);
    }
    window->show();
    QApplication::exec();
    // The geometry is saved after the event loop ends, while the window still exists.
    QSettings().setValue(QLatin1String(kGeometryKey), window->saveGeometry());

    // Teardown runs in reverse order of creation: the window and the clients, which hold the data
    // pointer, go before the data, and the QApplication goes last.
    delete window;
    destroyClients(data);
    delete data;
    delete translator;
    app.reset();
    return 0;
}
