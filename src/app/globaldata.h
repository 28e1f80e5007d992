#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

#include "app/pagewidgets.h"
#include "platform/platform.h"
#include "storage/localsettings.h"

class QTimer;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QProgressBar;
class FClient;
class cParameter;
class cSwitcher;
class QLedIndicator;
class cSpindleMeasure;

/// The one shared application data object. It lives from start-up to exit and is passed by
/// pointer to the main window and to every client. Widget references point into the main
/// window's widget tree and are never owned here; every operation that uses one does nothing
/// while it is still empty.
class cGlobalData : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxControllers = 10;
    static constexpr int kResponseSamples = 3200;
    static constexpr int kFeedbackRows = 3;

    cGlobalData();
    ~cGlobalData() override;

    /// Shows `text` on both status labels for 5 s (restarts the clean timer).
    void showStatus(const QString& text);
    /// Appends "time<TAB>kind<TAB>message" to the StatusLog when `kind` passes the filters.
    /// The same kind and message again, with nothing logged in between, replace the last line
    /// with one that carries the latest time and the repeat count ("... (3 times)"), so a
    /// controller that keeps answering with an error adds one line, not one per answer.
    void printLog(const QString& message, const QString& kind);
    /// Lines the StatusLog keeps (the Debug page sets its widget's maximum block count); the
    /// oldest go first.
    static constexpr int kStatusLogMaxLines = 2000;
    void printInfo(const QString& message);

    /// Empties every widget reference (page widgets, timers, status line and log, Control page)
    /// so that nothing reaches a widget tree that is being built anew or has gone.
    void clearWidgetReferences();

    /// Full path of a file in the data folder ("csv" beside the program unless overridden).
    QString dataFilePath(const QString& fileName) const;

    // Network list and clients.
    QStringList networkList;
    int controllerCount = 0;
    std::array<FClient*, kMaxControllers> clients{};
    int selectedController = 0;
    /// The client of the selected controller, or null when there is none.
    FClient* selectedClient() const;

    /// Folder of "network.ini" and the settings files, with a trailing separator.
    QString dataDir;

    // Shared values written by the reply dispatcher and the tab slot.
    int currentTabIndex = 0;
    float strokePlus = 0;
    float strokeMinus = 0;
    float latestPosition = 0;
    std::array<float, kResponseSamples> responseChannel1{};
    std::array<float, kResponseSamples> responseChannel2{};

    LocalSettings localSettings;

    /// The pages hold the selected controller's own settings: set when its settings record has
    /// been applied, cleared when another controller is selected. The settings push and the
    /// save buttons follow this state (never a button's look).
    bool pagesHoldControllerSettings = false;
    /// True while a received record or a reserve copy is being written into the pages. Page
    /// slots that run because a widget moved then neither send a command (the controller has
    /// just told us its state, or the operator only loaded a file) nor rewrite "settings.ini".
    bool applyingRecord = false;

    // The main window's three periodic timers.
    QTimer* timerAdcPoll = nullptr;
    QTimer* timerSettingsPush = nullptr;
    QTimer* timerControlTask = nullptr;

    // Status line and StatusLog.
    QLabel* statusLabel = nullptr;
    QLabel* statusLabel2 = nullptr;
    QTimer* statusCleanTimer = nullptr;
    QPlainTextEdit* statusLog = nullptr;
    QPushButton* filterErrors = nullptr;
    QPushButton* filterWarnings = nullptr;
    QPushButton* filterInfo = nullptr;

    // Control-task page, per controller.
    std::array<int, kMaxControllers> missCounter{};
    std::array<QLedIndicator*, kMaxControllers> ledNetConnected{};
    std::array<QSlider*, kMaxControllers> sliderControlTask{};
    std::array<QLabel*, kMaxControllers> labelControlTask{};
    std::array<QLabel*, kMaxControllers> labelControlDos{};
    QSlider* sliderMultiTask = nullptr;
    cSwitcher* switchSynchro = nullptr;
    cParameter* passwordParameter = nullptr;

    // Widgets of the configuration pages that the device link reads and writes.
    PageWidgets pages;

    // Motion platform model.
    PlatformState platformState;
    platform platformModel;

    /// Base size unit of the touch layout, in pixels.
    int baseUnit = 61;

public slots:
    /// Clears the status line (runs from the status-clean timer).
    void PrintStatusClean();

private:
    // The last line printLog wrote, to collapse repeats of it.
    QString m_lastLogKind;
    QString m_lastLogMessage;
    QString m_lastLogLine;
    int m_lastLogRepeats = 0;
};
