// The settings buttons on loopback stand-in controllers: what "Save to Zozide", "Get from
// Zozide" and the timer buttons send and to whom, when the save buttons are enabled, the
// reserve copies through the file dialog seam, and the test-signal parameters file.

#include "uitestsupport.h"

#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"

#include <QDir>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using uitest::Harness;

namespace {

const QString kSubnet = QStringLiteral("127.0.63.");

// One call to the file-name asker, keeping the four arguments the window passed, so a test can
// check the mode, caption, start path and filter of each dialog it caused.
struct DialogCall {
    MainWindow::FileDialogMode mode;
    QString caption;
    QString startPath;
    QString filter;
};

/// Replaces the file dialogs: records every call and answers with `answer`.
struct FakeDialog {
    // Appended in call order, so tests index it by click order: calls[0] for the first button
    // clicked, calls[1] for the next.
    QList<DialogCall> calls;
    QString answer;

    // The lambda captures this and reads answer at call time, so answer may be set after install,
    // and the FakeDialog must stay alive for as long as the window may still ask for a file name.
    void install(MainWindow* w)
    {
        w->setFileNameAsker([this](QWidget*, MainWindow::FileDialogMode mode,
                                   const QString& caption, const QString& startPath,
                                   const QString& filter) {
            // Recorded before answering, so a call is counted even when the answer is empty.
            calls.append({mode, caption, startPath, filter});
            return answer;
        });
    }
};

// A file that cannot be opened yields an empty array, so a missing file fails on the following
// size check.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Runs in a fresh working directory, where the dialogs' "reserve/" and "timers//" live.
class WorkingDirectory {
public:
    // m_dir is declared first and is built before m_previous takes the current path; switching
    // into it makes the window's relative start paths, such as "reserve/zozide_copy", create their
    // folders inside the temporary directory.
    WorkingDirectory()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
    }
    // The destructor body runs before the members are destroyed, so the previous directory is
    // current again before m_dir removes its folder.
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }
    // Absolute path of a name inside the temporary directory, used both as the dialog answer and
    // for checking created folders.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

// Each slot builds its own Harness, and the slots that touch files also build their own
// WorkingDirectory, so no window, controller or file carries over from one slot to the next.
class tst_SettingsButtons : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void commands_data();
    void commands();
    void enablingFollowsAnswers();
    void settingsPushWaitsForControllerSettings();
    void settingsReserveCopy();
    void timersReserveCopy();
    void cancelledDialogDoesNothing();
    void shortReserveCopyIsRefused();
    void unwritableReserveCopyIsReported();
    void testDynamicFile();
};

void tst_SettingsButtons::startState()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    const PageWidgets& pages = h.data->pages;
    QVERIFY(pages.saveToZozide && pages.settingsSaveToFile && pages.saveTimersConfig &&
            pages.timersSaveToFile);
    QCOMPARE(pages.saveToZozide->text(), QStringLiteral("Save to Zozide"));
    QCOMPARE(w->getFromZozideButton()->text(), QStringLiteral("Get from Zozide"));
    QCOMPARE(pages.saveTimersConfig->text(), QStringLiteral("Save Timers config"));
    QCOMPARE(w->getTimersConfigButton()->text(), QStringLiteral("Get Timers config"));
    QCOMPARE(pages.settingsSaveToFile->text(), QStringLiteral("Save to file"));
    QCOMPARE(w->settingsUploadFromFileButton()->text(), QStringLiteral("Upload from file"));
    QCOMPARE(pages.timersSaveToFile->text(), QStringLiteral("Save to file"));
    QCOMPARE(w->timersUploadFromFileButton()->text(), QStringLiteral("Upload from file"));

    // Before any controller record arrives, the four save buttons are off and the four get and
    // upload buttons are on.
    for (QPushButton* b : {pages.saveToZozide, pages.settingsSaveToFile, pages.saveTimersConfig,
                           pages.timersSaveToFile}) {
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    }
    for (QPushButton* b : {w->getFromZozideButton(), w->getTimersConfigButton(),
                           w->settingsUploadFromFileButton(), w->timersUploadFromFileButton()}) {
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }

    // Where they sit: beside the menu, and on the "System" tab.
    auto inside = [w](QWidget* widget, const char* container) {
        return w->findChild<QWidget*>(QString::fromLatin1(container))->isAncestorOf(widget);
    };
    QVERIFY(inside(pages.saveToZozide, "frButtonsFile"));
    QVERIFY(inside(w->getFromZozideButton(), "frButtonsFile"));
    QVERIFY(inside(pages.settingsSaveToFile, "frButtonsReserve"));
    QVERIFY(inside(pages.saveTimersConfig, "tabSystem"));
    QVERIFY(inside(pages.timersSaveToFile, "tabSystem"));
    // Besides being somewhere on the tab, the timer save button must be an item of the
    // grSystemButtons layout itself: indexOf gives -1 for a widget that is not.
    QVERIFY(w->findChild<QLayout*>(QStringLiteral("grSystemButtons"))
                ->indexOf(pages.saveTimersConfig) >= 0);
}

// Each row gives the button's object name, the command codes it must send in order and the size of
// each datagram; "Save to Zozide", for example, sends 0x0C at 320 bytes and then 0x1F at 500.
void tst_SettingsButtons::commands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<quint16>>("codes");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("Get from Zozide")
        << "btnZozideSettingsLoad" << QList<quint16>{0x0D, 0x20} << QList<int>{320, 500};
    QTest::newRow("Save to Zozide")
        << "btnZozideSettingsSave" << QList<quint16>{0x0C, 0x1F} << QList<int>{320, 500};
    QTest::newRow("Get Timers config")
        << "btnZozideTimersConfigLoad" << QList<quint16>{0x22} << QList<int>{736};
    QTest::newRow("Save Timers config")
        << "btnZozideTimersConfigSave" << QList<quint16>{0x21} << QList<int>{736};
}

void tst_SettingsButtons::commands()
{
    QFETCH(QString, button);
    QFETCH(QList<quint16>, codes);
    QFETCH(QList<int>, sizes);
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    MainWindow* w = h.window.get();
    // Selects controller 1; the test afterwards expects nothing on controller 0 and exactly the
    // row's codes on controller 1, so drainAll must have emptied what the selection sent.
    QTest::mouseClick(w->deviceSelectSwitch(1)->button(), Qt::LeftButton);
    h.drainAll();
    // The store buttons build on the selected controller's own records: it answers first.
    QSignalSpy answered(h.data->clients[1], &FClient::datagramReceived);
    for (const QByteArray& record :
         {uitest::answer(0x0D, 320), uitest::answer(0x20, 500), uitest::answer(0x22, 736)}) {
        QVERIFY(h.reply(1, record));
    }
    // All three records must have been taken before the click, since the store buttons build on
    // them.
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 3, 5000);

    auto* b = w->findChild<QPushButton*>(button);
    QVERIFY(b != nullptr);
    // Forced on, since with no settings from controller 0 the save buttons would still be off.
    b->setEnabled(true);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(h.take(0).isEmpty());
    const QList<QByteArray> got = h.take(1);
    QCOMPARE(uitest::codesOf(got), codes);
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].size(), sizes[i]);
        // The 16-bit value at offset 2 of each datagram must equal its own length, e.g. 736 for
        // the 0x21 timer record.
        QCOMPARE(int(uitest::u16At(got[i], 2)), sizes[i]);
    }
}

// Controller 0 is the selected one after start: a 0x0D answer from it turns on the settings save
// buttons, and a 0x22 answer turns on the timer save buttons.
void tst_SettingsButtons::enablingFollowsAnswers()
{
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    const PageWidgets& pages = h.data->pages;
    QSignalSpy answered0(h.data->clients[0], &FClient::datagramReceived);
    QSignalSpy answered1(h.data->clients[1], &FClient::datagramReceived);

    // Records of a controller that is not the selected one change nothing.
    QVERIFY(h.reply(1, uitest::answer(0x0D, 320)));
    QVERIFY(h.reply(1, uitest::answer(0x22, 736)));
    QTRY_COMPARE_WITH_TIMEOUT(answered1.size(), 2, 5000);
    QVERIFY(!pages.saveToZozide->isEnabled());
    QVERIFY(!pages.saveTimersConfig->isEnabled());

    QVERIFY(h.reply(0, uitest::answer(0x0D, 320)));
    QTRY_COMPARE_WITH_TIMEOUT(answered0.size(), 1, 5000);
    QVERIFY(pages.saveToZozide->isEnabled());
    QVERIFY(pages.settingsSaveToFile->isEnabled());
    // A settings record does not turn on the timer buttons; only the 0x22 answer below does.
    QVERIFY(!pages.saveTimersConfig->isEnabled());

    QVERIFY(h.reply(0, uitest::answer(0x22, 736)));
    QTRY_COMPARE_WITH_TIMEOUT(answered0.size(), 2, 5000);
    QVERIFY(pages.saveTimersConfig->isEnabled());
    QVERIFY(pages.timersSaveToFile->isEnabled());
}

// The push, slot_TimerUpdateZozideSettings, sends one 320-byte 0x0E record, and only once the
// selected controller has sent its own 0x0D; selecting another controller waits again for that
// controller's settings.
void tst_SettingsButtons::settingsPushWaitsForControllerSettings()
{
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    MainWindow* w = h.window.get();

    // No settings from the controller yet: the pages' values are not its own, nothing goes out.
    w->slot_TimerUpdateZozideSettings();
    QVERIFY(h.take(0).isEmpty());

    QSignalSpy answered0(h.data->clients[0], &FClient::datagramReceived);
    QVERIFY(h.reply(0, uitest::answer(0x0D, 320)));
    QTRY_COMPARE_WITH_TIMEOUT(answered0.size(), 1, 5000);
    w->slot_TimerUpdateZozideSettings();
    const QList<QByteArray> pushed = h.take(0);
    QCOMPARE(uitest::codesOf(pushed), QList<quint16>{0x0E});
    QCOMPARE(pushed.first().size(), 320);

    // Another controller selected: no push until its own settings have arrived.
    QTest::mouseClick(w->deviceSelectSwitch(1)->button(), Qt::LeftButton);
    h.drainAll();
    w->slot_TimerUpdateZozideSettings();
    QVERIFY(h.take(0).isEmpty());
    QVERIFY(h.take(1).isEmpty());
    QSignalSpy answered1(h.data->clients[1], &FClient::datagramReceived);
    QVERIFY(h.reply(1, uitest::answer(0x0D, 320)));
    QTRY_COMPARE_WITH_TIMEOUT(answered1.size(), 1, 5000);
    w->slot_TimerUpdateZozideSettings();
    QCOMPARE(uitest::codesOf(h.take(1)), QList<quint16>{0x0E});
    QVERIFY(h.take(0).isEmpty());
}

void tst_SettingsButtons::settingsReserveCopy()
{
    WorkingDirectory cwd;
    Harness h(kSubnet);
    QVERIFY(h.start(2));
    MainWindow* w = h.window.get();
    FakeDialog dialog;
    dialog.install(w);

    // The controller's settings arrive: "Save to file" may now be used.
    QByteArray settings = uitest::answer(0x0D, 320);
    // Two distinct values at known offsets let the test follow the bytes into localSettings, into
    // the file and back.
    uitest::putF32(&settings, 232, 1234.0f); // nampAdcPlus
    uitest::putF32(&settings, 100, 3.5f);    // kp[0]
    QSignalSpy answered(h.data->clients[0], &FClient::datagramReceived);
    QVERIFY(h.reply(0, settings));
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, 5000);
    QCOMPARE(h.data->localSettings.nampAdcPlus, 1234.0f);

    const QString file = cwd.path(QStringLiteral("copy.clps"));
    dialog.answer = file;
    QTest::mouseClick(h.data->pages.settingsSaveToFile, Qt::LeftButton);
    QCOMPARE(dialog.calls.size(), 1);
    QCOMPARE(dialog.calls[0].mode, MainWindow::FileDialogMode::Save);
    QCOMPARE(dialog.calls[0].caption, QStringLiteral("Save Reserve Copy"));
    // Saving starts from the name without an extension, whereas loading starts from
    // "reserve/zozide_copy.clps".
    QCOMPARE(dialog.calls[0].startPath, QStringLiteral("reserve/zozide_copy"));
    QCOMPARE(dialog.calls[0].filter, QStringLiteral("Zozide Settings (*.clps);;All Files (*)"));
    // The window made the folder of its start path; it lies inside the temporary directory because
    // of the WorkingDirectory above.
    QVERIFY(QDir(cwd.path(QStringLiteral("reserve"))).exists());

    QByteArray image = readAll(file);
    // 820 = 320 settings bytes + 500 correction-line bytes, and the first 8 bytes of each part, at
    // 0 and at 320, are written as zero.
    QCOMPARE(image.size(), 820);
    QCOMPARE(image.left(8), QByteArray(8, '\0'));
    QCOMPARE(image.mid(320, 8), QByteArray(8, '\0'));
    QCOMPARE(uitest::f32At(image, 232), 1234.0f);
    QCOMPARE(uitest::f32At(image, 100), 3.5f);

    // Loading it back (with meaningless bytes in the header areas) restores the values and
    // sends nothing.
    image.replace(0, 8, QByteArray(8, '\x5A'));
    image.replace(320, 8, QByteArray(8, '\x7E'));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(image);
    }
    // The values are cleared and the save button turned off, so that after loading, 1234, 3.5 and
    // the enabled button can only have come from the file; drainAll empties both controllers'
    // queues beforehand.
    h.data->localSettings.nampAdcPlus = 0;
    h.data->localSettings.kp[0] = 0;
    h.data->pages.saveToZozide->setEnabled(false);
    h.drainAll();
    QTest::mouseClick(w->settingsUploadFromFileButton(), Qt::LeftButton);
    QCOMPARE(dialog.calls.size(), 2);
    QCOMPARE(dialog.calls[1].mode, MainWindow::FileDialogMode::Open);
    QCOMPARE(dialog.calls[1].caption, QStringLiteral("Load Reserve Copy"));
    QCOMPARE(dialog.calls[1].startPath, QStringLiteral("reserve/zozide_copy.clps"));
    QCOMPARE(dialog.calls[1].filter, QStringLiteral("Zozide Settings (*.clps);;All Files (*)"));
    QCOMPARE(h.data->localSettings.nampAdcPlus, 1234.0f);
    QCOMPARE(h.data->localSettings.kp[0], 3.5f);
    QVERIFY(h.data->pages.saveToZozide->isEnabled());
    // Lets any queued sending run before checking that neither controller received anything.
    QCoreApplication::processEvents();
    QVERIFY(h.take(0).isEmpty());
    QVERIFY(h.take(1).isEmpty());
}

void tst_SettingsButtons::timersReserveCopy()
{
    WorkingDirectory cwd;
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    FakeDialog dialog;
    dialog.install(w);

    QSignalSpy answered(h.data->clients[0], &FClient::datagramReceived);
    QVERIFY(h.reply(0, uitest::answer(0x22, 736)));
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, 5000);
    QVERIFY(h.data->pages.timersSaveToFile->isEnabled());

    const QString file = cwd.path(QStringLiteral("t.clpt"));
    dialog.answer = file;
    QTest::mouseClick(h.data->pages.timersSaveToFile, Qt::LeftButton);
    QCOMPARE(dialog.calls.size(), 1);
    QCOMPARE(dialog.calls[0].mode, MainWindow::FileDialogMode::Save);
    QCOMPARE(dialog.calls[0].caption, QStringLiteral("Save Timers Reserve Copy"));
    // The doubled slash is part of the start path the window passes, and it is compared as it
    // stands.
    QCOMPARE(dialog.calls[0].startPath, QStringLiteral("timers//timers_copy"));
    QCOMPARE(dialog.calls[0].filter, QStringLiteral("Zozide Timers (*.clpt);;All Files (*)"));
    QVERIFY(QDir(cwd.path(QStringLiteral("timers"))).exists());
    const QByteArray image = readAll(file);
    // A timer copy is one 736-byte record, its first 8 bytes zero.
    QCOMPARE(image.size(), 736);
    QCOMPARE(image.left(8), QByteArray(8, '\0'));

    h.data->pages.saveTimersConfig->setEnabled(false);
    h.drainAll();
    QTest::mouseClick(w->timersUploadFromFileButton(), Qt::LeftButton);
    QCOMPARE(dialog.calls.size(), 2);
    QCOMPARE(dialog.calls[1].mode, MainWindow::FileDialogMode::Open);
    QCOMPARE(dialog.calls[1].caption, QStringLiteral("Load Timers Reserve Copy"));
    QCOMPARE(dialog.calls[1].startPath, QStringLiteral("timers//timers_copy.clpt"));
    // Loading the copy turns the timer save button back on, just as the settings load did for
    // "Save to Zozide".
    QVERIFY(h.data->pages.saveTimersConfig->isEnabled());
    QCoreApplication::processEvents();
    QVERIFY(h.take(0).isEmpty());
}

void tst_SettingsButtons::cancelledDialogDoesNothing()
{
    WorkingDirectory cwd;
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    // The answer is left unset.
    FakeDialog dialog; // answers the empty name: cancelled
    dialog.install(w);
    // Turned on by hand, since no controller has answered and the save buttons would otherwise be
    // off.
    h.data->pages.settingsSaveToFile->setEnabled(true);
    h.data->pages.timersSaveToFile->setEnabled(true);
    // A marker value: a load that wrote localSettings would change it.
    h.data->localSettings.kd[2] = 9;

    for (QPushButton* b : {h.data->pages.settingsSaveToFile, w->settingsUploadFromFileButton(),
                           h.data->pages.timersSaveToFile, w->timersUploadFromFileButton()}) {
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Each of the four clicks asked once for a name, yet no file was written in either folder,
    // kd[2] still holds its marker and nothing was sent.
    QCOMPARE(dialog.calls.size(), 4);
    QCOMPARE(QDir(cwd.path(QStringLiteral("reserve"))).entryList(QDir::Files).size(), 0);
    QCOMPARE(QDir(cwd.path(QStringLiteral("timers"))).entryList(QDir::Files).size(), 0);
    QCOMPARE(h.data->localSettings.kd[2], 9.0f);
    QVERIFY(h.take(0).isEmpty());
}

void tst_SettingsButtons::shortReserveCopyIsRefused()
{
    WorkingDirectory cwd;
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    MainWindow* w = h.window.get();
    FakeDialog dialog;
    dialog.install(w);
    dialog.answer = cwd.path(QStringLiteral("short.clps"));
    {
        QFile out(dialog.answer);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // One byte short of the 820 a settings copy needs.
        out.write(QByteArray(819, '\x40'));
    }
    h.data->localSettings.nampAdcPlus = 5;
    QTest::mouseClick(w->settingsUploadFromFileButton(), Qt::LeftButton);
    // The refused copy changes no value and leaves "Save to Zozide" off; the log line carries
    // "\tW\t" and names the file.
    QCOMPARE(h.data->localSettings.nampAdcPlus, 5.0f);
    QVERIFY(!h.data->pages.saveToZozide->isEnabled());
    const QString log = h.data->statusLog->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("\tW\t")) && log.contains(QStringLiteral("short.clps")),
             qPrintable(log));
}

void tst_SettingsButtons::unwritableReserveCopyIsReported()
{
    WorkingDirectory cwd;
    Harness h(kSubnet);
    QVERIFY(h.start(1));
    FakeDialog dialog;
    dialog.install(h.window.get());
    // The chosen file lies in folders that do not exist: the window does not create them, writes
    // no file and logs "Reserve copy not saved".
    dialog.answer = cwd.path(QStringLiteral("no/such/folder/copy.clps"));
    h.data->pages.settingsSaveToFile->setEnabled(true);
    QTest::mouseClick(h.data->pages.settingsSaveToFile, Qt::LeftButton);
    QVERIFY(!QFile::exists(dialog.answer));
    QVERIFY(h.data->statusLog->toPlainText().contains(QStringLiteral("Reserve copy not saved")));
}

void tst_SettingsButtons::testDynamicFile()
{
    Harness h(kSubnet);
    QVERIFY(h.start(1, false));
    // The file is 40 bytes: 8 zero header bytes, then eight 32-bit floats at 8 + 4k, so the last,
    // 400, sits at offset 36.
    QByteArray image(40, '\0');
    const float values[8] = {33, 100, 120, 50, 40, 50, 40, 400};
    for (int k = 0; k < 8; ++k) {
        uitest::putF32(&image, 8 + 4 * k, values[k]);
    }
    QFile file(h.data->dataFilePath(QStringLiteral("settings_internal.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();

    // The page builder makes the TestDynamic panel before it reads the file: the panel shows
    // the file's values.
    h.window->slot_CreateGraphicsWithoutNet();
    h.stopTimers();
    cParameter* amplitude = h.data->pages.testDynamic[0];
    QVERIFY(amplitude != nullptr);
    QCOMPARE(amplitude->text(), QStringLiteral("33"));
    QCOMPARE(h.data->pages.testDynamic[7]->text(), QStringLiteral("400"));

    // A change rewrites the whole 40-byte file.
    amplitude->setValue(44.0);
    // Called directly after the value change; the file is written anew, with the header still
    // zero, 44 at offset 8 and the untouched 400 at offset 36.
    h.window->iTestDynamic_change(nullptr);
    const QByteArray saved = readAll(file.fileName());
    QCOMPARE(saved.size(), 40);
    QCOMPARE(saved.left(8), QByteArray(8, '\0'));
    QCOMPARE(uitest::f32At(saved, 8), 44.0f);
    QCOMPARE(uitest::f32At(saved, 36), 400.0f);
}

// QTEST_MAIN supplies main and runs the private slots; the moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_SettingsButtons)
#include "tst_settings_buttons.moc"
