// The buttons that copy settings and timers between the pages and the controller ("Save to
// Zozide", "Get from Zozide", "Save Timers config", "Get Timers config"), the two reserve-copy
// frames with their file dialogs, and the test-signal parameters file.
//
// The save buttons start disabled: they are enabled by the appliers once the selected
// controller's records have arrived, and disabled again when another controller is selected,
// so that the pages never write one controller's records into another.

#include "ui/mainwindow.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "link/fclient.h"
#include "link/records.h"
#include "link/settingsfiles.h"
#include "procedures/delays.h"
#include "widgets/styles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

namespace {

const char* const kReserveFolder = "reserve/";
const char* const kTimersFolder = "timers//";

/// Fits each button's font to its own text, then gives the whole group the smallest of them.
void fitGroupToWidest(std::initializer_list<QPushButton*> buttons)
{
    qreal smallest = 0;
    for (QPushButton* button : buttons) {
        fitButtonFont(button, 20);
        const qreal size = button->font().pointSizeF();
        if (smallest <= 0 || size < smallest) {
            smallest = size;
        }
    }
    for (QPushButton* button : buttons) {
        QFont font = button->font();
        font.setPointSizeF(smallest);
        button->setFont(font);
    }
}

} // namespace

void MainWindow::buildSettingsButtons()
{
    // Beside the menu the buttons are as wide as the menu's; on the "System" tab there is room
    // for the longer timer texts.
    auto makeButton = [this](const QString& text, const char* name, bool enabled,
                             double widthFactor = 2.4) {
        auto* button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(unitSize(widthFactor), unitSize(0.7));
        button->setStyleSheet(ButtonStyle::neutral());
        button->setEnabled(enabled);
        return button;
    };
    auto addCaption = [](QGridLayout* grid, const QString& text) {
        auto* label = new QLabel(text);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, 0, Qt::AlignHCenter);
    };

    // Controller settings, beside the left menu.
    QPushButton* saveToZozide = makeButton(tr("Save to Zozide"), "btnZozideSettingsSave", false);
    m_btnGetFromZozide = makeButton(tr("Get from Zozide"), "btnZozideSettingsLoad", true);
    connect(saveToZozide, &QPushButton::clicked, this, &MainWindow::iBtnZozideSettingsSave_click);
    connect(m_btnGetFromZozide, &QPushButton::clicked, this,
            &MainWindow::iBtnZozideSettingsLoad_click);
    m_grZozideSettingSaveload->addWidget(saveToZozide, 0, 0, Qt::AlignHCenter);
    m_grZozideSettingSaveload->addWidget(m_btnGetFromZozide, 1, 0, Qt::AlignHCenter);
    m_data->pages.saveToZozide = saveToZozide;

    // Settings reserve copy.
    addCaption(m_grZozideSettingSaveloadFile, tr("Reserve copy"));
    QPushButton* settingsToFile = makeButton(tr("Save to file"), "btnReserveCopySave", false);
    m_btnSettingsUploadFromFile = makeButton(tr("Upload from file"), "btnReserveCopyLoad", true);
    connect(settingsToFile, &QPushButton::clicked, this, &MainWindow::iBtnReserveCopy_click);
    connect(m_btnSettingsUploadFromFile, &QPushButton::clicked, this,
            &MainWindow::iBtnReserveCopy_click);
    m_grZozideSettingSaveloadFile->addWidget(settingsToFile, 1, 0, Qt::AlignHCenter);
    m_grZozideSettingSaveloadFile->addWidget(m_btnSettingsUploadFromFile, 2, 0, Qt::AlignHCenter);
    m_data->pages.settingsSaveToFile = settingsToFile;

    // Timer configuration, on the "System" tab.
    QPushButton* saveTimers =
        makeButton(tr("Save Timers config"), "btnZozideTimersConfigSave", false, 3.2);
    m_btnGetTimersConfig =
        makeButton(tr("Get Timers config"), "btnZozideTimersConfigLoad", true, 3.2);
    connect(saveTimers, &QPushButton::clicked, this, &MainWindow::iBtnZozideTimersConfigSave_click);
    connect(m_btnGetTimersConfig, &QPushButton::clicked, this,
            &MainWindow::iBtnZozideTimersConfigLoad_click);
    m_grSystemButtons->addWidget(saveTimers, 0, 0, Qt::AlignHCenter);
    m_grSystemButtons->addWidget(m_btnGetTimersConfig, 1, 0, Qt::AlignHCenter);
    m_data->pages.saveTimersConfig = saveTimers;

    // Timers reserve copy.
    addCaption(m_grZozideSettingSaveloadFileTimers, tr("Timers reserve copy"));
    QPushButton* timersToFile =
        makeButton(tr("Save to file"), "btnReserveCopyTimersSave", false, 3.2);
    m_btnTimersUploadFromFile =
        makeButton(tr("Upload from file"), "btnReserveCopyTimersLoad", true, 3.2);
    connect(timersToFile, &QPushButton::clicked, this, &MainWindow::iBtnReserveCopyTimers_click);
    connect(m_btnTimersUploadFromFile, &QPushButton::clicked, this,
            &MainWindow::iBtnReserveCopyTimers_click);
    m_grZozideSettingSaveloadFileTimers->addWidget(timersToFile, 1, 0, Qt::AlignHCenter);
    m_grZozideSettingSaveloadFileTimers->addWidget(m_btnTimersUploadFromFile, 2, 0,
                                                   Qt::AlignHCenter);
    m_data->pages.timersSaveToFile = timersToFile;

    // One font per group, small enough for the widest text of the group: the buttons beside
    // the menu are narrower than those of the "System" tab, and a font fitted on the longest
    // text by characters cut the Russian texts of the narrow ones.
    fitGroupToWidest(
        {saveToZozide, m_btnGetFromZozide, settingsToFile, m_btnSettingsUploadFromFile});
    fitGroupToWidest({saveTimers, m_btnGetTimersConfig, timersToFile, m_btnTimersUploadFromFile});
}

void MainWindow::setSettingsSaveEnabled(bool enabled)
{
    for (QPushButton* button : {m_data->pages.saveToZozide, m_data->pages.settingsSaveToFile,
                                m_data->pages.autoCalibrate}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

void MainWindow::setTimersSaveEnabled(bool enabled)
{
    for (QPushButton* button : {m_data->pages.saveTimersConfig, m_data->pages.timersSaveToFile,
                                m_data->pages.autoStrob}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

// --- controller records ------------------------------------------------------------------------

void MainWindow::iBtnZozideSettingsSave_click()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr) {
        return;
    }
    client->buildSettings(true);
    client->buildCorrectionLine();
}

void MainWindow::requestControllerSettings()
{
    // An explicit request (start-up, another controller, "Get from Zozide") starts the retry
    // count afresh and cancels a retry that is waiting.
    m_settingsRetries = 0;
    m_settingsRetryPending = false;
    ++m_settingsRequestGeneration;
    sendSettingsRequests();
}

void MainWindow::sendSettingsRequests()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr) {
        return;
    }
    std::array<quint8, kZozideSettingsSize> settings{};
    client->send_CMD_GET_ZOZIDE_SETTINGS(settings.data());
    std::array<quint8, kCorrectionLineSize> line{};
    client->send_CMD_GET_CORRECTION_LINE(line.data());
}

// Runs from every settings push that is held. The answer to a request may be lost, come back
// with an error status, or the controller may start later: then the request is sent again
// after 1, 2, 4, 8 and then every 16 s (scaled by delays::), at most kSettingsRetryLimit times
// per explicit request. A retry that is due when the settings have arrived, or after another
// request has started a new count, does nothing.
void MainWindow::scheduleSettingsRetry()
{
    constexpr int kSettingsRetryLimit = 10;
    constexpr int kFirstBackOffMs = 1000;
    constexpr int kLongestBackOffMs = 16000;
    if (m_settingsRetryPending) {
        return;
    }
    if (m_settingsRetries >= kSettingsRetryLimit) {
        if (m_settingsRetries == kSettingsRetryLimit) {
            ++m_settingsRetries; // said once
            m_data->printLog(tr("No settings from the controller after %1 requests: the settings "
                                "push stays held until \"Get from Zozide\" gets them")
                                 .arg(kSettingsRetryLimit + 1),
                             QStringLiteral("W"));
        }
        return;
    }
    const int backOff =
        std::min(kFirstBackOffMs << std::min(m_settingsRetries, 4), kLongestBackOffMs);
    m_settingsRetryPending = true;
    const int generation = m_settingsRequestGeneration;
    delays::singleShot(backOff, this, [this, generation] {
        if (generation != m_settingsRequestGeneration) {
            return;
        }
        m_settingsRetryPending = false;
        if (m_data->pagesHoldControllerSettings) {
            return;
        }
        ++m_settingsRetries;
        sendSettingsRequests();
    });
}

void MainWindow::iBtnZozideSettingsLoad_click()
{
    requestControllerSettings();
}

void MainWindow::iBtnZozideTimersConfigSave_click()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr) {
        return;
    }
    client->buildTimers();
}

void MainWindow::iBtnZozideTimersConfigLoad_click()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr) {
        return;
    }
    std::array<quint8, kTimerConfigAllValueSize> request{};
    client->send_CMD_GET_TIMERS_CONFIG(request.data());
}

// --- reserve copies ----------------------------------------------------------------------------

void MainWindow::setFileNameAsker(FileNameAsker asker)
{
    m_fileNameAsker = std::move(asker);
}

QString MainWindow::askFileName(FileDialogMode mode, const QString& caption,
                                const QString& startPath, const QString& filter)
{
    // The dialogs start in the copies' folders; make them so the first save lands there.
    QDir().mkpath(QFileInfo(startPath).path());
    if (m_fileNameAsker) {
        return m_fileNameAsker(this, mode, caption, startPath, filter);
    }
    if (mode == FileDialogMode::Save) {
        return QFileDialog::getSaveFileName(this, caption, startPath, filter);
    }
    return QFileDialog::getOpenFileName(this, caption, startPath, filter);
}

void MainWindow::iBtnReserveCopy_click()
{
    const QObject* clicked = sender();
    const QString filter = tr("Zozide Settings (*.clps);;All Files (*)");
    const QString folder = QString::fromLatin1(kReserveFolder);
    if (clicked != nullptr && clicked == m_data->pages.settingsSaveToFile) {
        const QString name = askFileName(FileDialogMode::Save, tr("Save Reserve Copy"),
                                         folder + QStringLiteral("zozide_copy"), filter);
        if (name.isEmpty()) {
            return;
        }
        if (!settingsfiles::saveSettingsReserveCopyFile(m_data, name)) {
            // A backup the operator believes in but that is not on disk is worth a line.
            m_data->printLog(tr("Reserve copy not saved: %1").arg(name), QStringLiteral("W"));
        }
    } else if (clicked != nullptr && clicked == m_btnSettingsUploadFromFile) {
        const QString name = askFileName(FileDialogMode::Open, tr("Load Reserve Copy"),
                                         folder + QStringLiteral("zozide_copy.clps"), filter);
        if (name.isEmpty()) {
            return;
        }
        settingsfiles::loadSettingsReserveCopyFile(m_data, name);
    }
}

void MainWindow::iBtnReserveCopyTimers_click()
{
    const QObject* clicked = sender();
    const QString filter = tr("Zozide Timers (*.clpt);;All Files (*)");
    const QString folder = QString::fromLatin1(kTimersFolder);
    if (clicked != nullptr && clicked == m_data->pages.timersSaveToFile) {
        const QString name = askFileName(FileDialogMode::Save, tr("Save Timers Reserve Copy"),
                                         folder + QStringLiteral("timers_copy"), filter);
        if (name.isEmpty()) {
            return;
        }
        if (!settingsfiles::saveTimersReserveCopyFile(m_data, name)) {
            m_data->printLog(tr("Reserve copy not saved: %1").arg(name), QStringLiteral("W"));
        }
    } else if (clicked != nullptr && clicked == m_btnTimersUploadFromFile) {
        const QString name = askFileName(FileDialogMode::Open, tr("Load Timers Reserve Copy"),
                                         folder + QStringLiteral("timers_copy.clpt"), filter);
        if (name.isEmpty()) {
            return;
        }
        settingsfiles::loadTimersReserveCopyFile(m_data, name);
    }
}

// --- test-signal parameters --------------------------------------------------------------------

void MainWindow::iTestDynamic_change(double* value)
{
    Q_UNUSED(value);
    settingsfiles::saveTestDynamicFile(m_data);
}

void MainWindow::loadTestDynamicFile()
{
    settingsfiles::loadTestDynamicFile(m_data);
}
