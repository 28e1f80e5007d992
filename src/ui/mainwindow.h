#pragma once

#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "storage/fileimage.h"

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class QWidget;
class cGlobalData;
class cParameter;
class cSwitcher;
class PopupA;
class PopupInfo;
class SettingsPage;
class ModesPage;
class InputSignalPage;
class OutputsPage;
class CorrectionLinePage;
class RegulatorPage;
class TimersPage;
class GraphPage;
class DosLinePage;
class ProceduresPanel;

/// The single top-level window of the tool: the logo page, the working page with the left menu
/// and its four pages, the tab bar of the valve settings, the three traffic timers, the link
/// watchdog, the access lock of the Settings page, the keypad and the info popup.
///
/// The definition is split by page; each group of slots below names the file that defines it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMaxDevices = 10;
    static constexpr int kLeftMenuButtons = 4;
    /// Misses after which a controller's link LED goes off.
    static constexpr int kMissLimit = 20;
    /// Start-up delay before the page builder runs, ms.
    static constexpr int kStartupDelayMs = 1000;

    MainWindow(QWidget* parent, cGlobalData* data);
    ~MainWindow() override;

    /// The one operation that sets the three traffic intervals, in ms (0 stops a timer): ADC
    /// poll, settings push, control task. Does nothing before the timers exist.
    void setTimerRates(int adcIntervalMs, int pushIntervalMs, int taskIntervalMs);

    /// Whether the page builder has run.
    bool pagesBuilt() const { return m_pagesBuilt; }

    // --- file dialogs -------------------------------------------------------------------------
    enum class FileDialogMode { Save, Open };
    /// Asks the operator for a file name; an empty answer means cancelled. Tests replace it.
    using FileNameAsker =
        std::function<QString(QWidget* parent, FileDialogMode mode, const QString& caption,
                              const QString& startPath, const QString& filter)>;
    void setFileNameAsker(FileNameAsker asker);

    // --- access for the pages, the procedures and the tests ---------------------------------
    cGlobalData* data() const { return m_data; }
    PopupA* keypad() const { return m_keypad; }
    PopupInfo* infoPopup() const { return m_infoPopup; }
    QPushButton* leftMenuButton(int index) const;
    QStackedWidget* mainStack() const { return m_stMain; }
    QStackedWidget* settingsStack() const { return m_swSettings; }
    QTabWidget* settingsTabs() const { return m_tabSystema; }
    /// A base size unit times `factor`, truncated to whole pixels.
    int unitSize(double factor) const;

    // Control page widgets (per device; null beyond the configured count).
    QLineEdit* deviceIpEdit(int i) const { return rowAt(m_rowIp, i); }
    QLineEdit* deviceMacEdit(int i) const { return rowAt(m_rowMac, i); }
    QLineEdit* devicePortEdit(int i) const { return rowAt(m_rowPort, i); }
    QPushButton* deviceCopyButton(int i) const { return rowAt(m_rowCopy, i); }
    cSwitcher* deviceSelectSwitch(int i) const { return rowAt(m_rowSelect, i); }
    cSwitcher* deviceGroupSwitch(int i) const { return rowAt(m_rowGroup, i); }
    QLineEdit* networkIpEditor() const { return m_netIpEditor; }
    QLineEdit* networkMacEditor() const { return m_netMacEditor; }
    QLineEdit* networkPortEditor() const { return m_netPortEditor; }
    QPushButton* networkSetButton() const { return m_netSetButton; }
    cParameter* exitTimeParameter() const { return m_exitTimeParameter; }
    cParameter* exitMistakeParameter() const { return m_exitMistakeParameter; }

    // Settings buttons.
    QPushButton* getFromZozideButton() const { return m_btnGetFromZozide; }
    QPushButton* getTimersConfigButton() const { return m_btnGetTimersConfig; }
    QPushButton* settingsUploadFromFileButton() const { return m_btnSettingsUploadFromFile; }
    QPushButton* timersUploadFromFileButton() const { return m_btnTimersUploadFromFile; }

    // The configuration tabs (null before the page builder).
    ModesPage* modesPage() const { return m_modesPage; }
    InputSignalPage* inputSignalPage() const { return m_inputSignalPage; }
    OutputsPage* outputsPage() const { return m_outputsPage; }
    CorrectionLinePage* correctionLinePage() const { return m_correctionLinePage; }
    RegulatorPage* regulatorPage() const { return m_regulatorPage; }
    TimersPage* timersPage() const { return m_timersPage; }
    GraphPage* graphPage() const { return m_graphPage; }
    DosLinePage* dosLinePage() const { return m_dosLinePage; }
    ProceduresPanel* proceduresPanel() const { return m_proceduresPanel; }

public slots:
    // --- shell: mainwindow.cpp --------------------------------------------------------------
    void slot_CreateGraphicsWithoutNet();
    void iBtnLeftMenu_Click();
    void swSettings_Changed(int index);
    void tabSystema_Changed(int index);
    void slot_TimerAmCheck();
    void slot_TimerUpdateZozideSettings();
    void slot_iTmrControlTask();
    void iLedNetConnected_Changed(bool value);
    void iParameter_Click(cParameter* parameter);
    void iPassword_Click(cParameter* parameter);
    void iParPassword_click(double* value);

    // --- Debug page: page_debug.cpp ---------------------------------------------------------
    void iBtnDebugClean_Click();

    // --- Control page: page_control.cpp -----------------------------------------------------
    void iSwNetSelect_click(cSwitcher* sender);
    void iBtnNetCopy_click();
    void iBtnNetSettingsApply_click();
    void iSlCntrlTask_Changed(int value);
    void iSlCntrlTask_Released();
    void iSlCntrlTaskMulti_Changed(int value);
    void iSlCntrlTaskMulti_Released();
    void iSwCntrlMulti_click(cSwitcher* sender);
    void iSwCntrlTaskSynchro_click(cSwitcher* sender);

    // --- settings buttons and files: settings_buttons.cpp ----------------------------------
    void iBtnZozideSettingsSave_click();
    void iBtnZozideSettingsLoad_click();
    void iBtnZozideTimersConfigSave_click();
    void iBtnZozideTimersConfigLoad_click();
    void iBtnReserveCopy_click();
    void iBtnReserveCopyTimers_click();
    /// Writes "settings_internal.ini" from the eight TestDynamic buttons.
    void iTestDynamic_change(double* value);

    // The configuration tabs keep their slots in their own classes; the slots named here are
    // one-line forwards for callers that use the main window's names. Each block is defined in
    // the page's own file.

    // --- page_modes.cpp (forwards to ModesPage) ---
    /// The sensor-table store; the sending parameter button decides the point capture.
    void iParDosSetupMM_click(double* value);
    /// A feedback "OC" switch was clicked: wiring picture and regulator frames.
    void iSwZozideBackConnection_click(cSwitcher* sender);

    // --- page_inputsignal.cpp (forwards to InputSignalPage) ---
    void iParNampVal_click(double* value);
    void iSwTaskSelect_click(cSwitcher* sender);
    void iSwZozideSetModes_click(cSwitcher* sender);
    void iSwZozideModes_click(cSwitcher* sender);

    // --- page_outputs.cpp (forwards to OutputsPage) ---
    void iParDacSetup_click(double* value);
    void iSwStopDrive_click(cSwitcher* sender);
    void iSwResetDivider_click(cSwitcher* sender);
    void iSwDAC_4_20mA_click(cSwitcher* sender);

    // --- page_correctionline.cpp (forwards to CorrectionLinePage) ---
    void iBtnCorrLineCalc_click();
    void iBtnCorrLineCopy_click();
    void iParCorrLine_click(double* value);

    // --- page_regulator.cpp (forwards to RegulatorPage) ---
    void iParZozideBC_click(double* value);
    void iSwGraphCoefEng_click(cSwitcher* sender);

    // --- page_timers.cpp (forwards to TimersPage) ---
    // (none yet)

    // --- page_graph.cpp (forwards to GraphPage) ---
    /// Draws the response graph (connected to every client's ready_graphic()).
    void slot_DrawGraphic();
    void iBtnTestDynamic_click();
    /// The file-dialog seam of the reserve copies, for the graphs' export buttons: a save
    /// dialog offering CSV, PNG and PDF; empty when cancelled.
    QString askExportFileName(const QString& caption, const QString& startPath);

    // --- page_dosline.cpp (forwards to DosLinePage) ---
    /// "Get DOS line".
    void iBtnZozideDOS_Test1_click();

    // --- page_procedures.cpp (forwards to ProceduresPanel) ---
    /// "Auto Calibrate" / "Auto Strob": start, or cancel the run of the same button.
    void iBtnCalibrateAuto_click();
    void iBtnStrobAuto_click();
    /// The procedures' steps: each runs its step now when the procedure stands at it.
    void slot_TimerCalibrateAuto_DOS_Offset();
    void slot_TimerCalibrateAuto_DOS_Amplify1_Plus();
    void slot_TimerCalibrateAuto_DOS_Amplify1_Minus();
    void slot_TimerCalibrateAuto_DOS_Amplify2_Plus();
    void slot_TimerCalibrateAuto_DOS_Amplify2_Minus();
    void slot_TimerStrobAutoStart();
    void slot_TimerStrobAutoSettingsRead();
    void slot_TimerStrobAutoMeasure();

private:
    template <typename T> static T* rowAt(const std::array<T*, kMaxDevices>& row, int i)
    {
        return i >= 0 && i < kMaxDevices ? row[size_t(i)] : nullptr;
    }

    // mainwindow_skeleton.cpp: the fixed widget tree with its object names.
    void buildSkeleton();
    QGridLayout* addGroup(QGridLayout* into, const QString& groupName, int row, int column,
                          int rowSpan = 1, int columnSpan = 1, const QString& frameName = {});
    // mainwindow.cpp
    void buildPages();
    void buildLeftMenu();
    void createTimers();
    void applyTabLooks();
    void centreOnScreen();
    /// The size the window opens at when no geometry was saved: fits the screen.
    static QSize initialWindowSize();
    void openKeypad(cParameter* parameter, bool passwordEcho);
    void unlockSettings();
    static bool isAccessCode(double value);
    /// Sends CMD_GET_ZOZIDE_SETTINGS then CMD_GET_CORRECTION_LINE to the selected controller.
    void requestControllerSettings();
    // page_debug.cpp
    void buildDebugPage();
    void buildAboutPage();
    // page_control.cpp
    void buildControlPage();
    void buildNetworkList(QGridLayout* grid);
    void buildNetworkEditors(QGridLayout* grid);
    void buildControlTask(QGridLayout* grid);
    void buildGroupSettings(QGridLayout* grid);
    void styleSwitchButton(cSwitcher* switcher) const;
    // settings_tabs.cpp
    void buildSettingsTabs();
    template <typename Page> Page* addSettingsPage(Page* page);
    // settings_buttons.cpp
    void buildSettingsButtons();
    void loadTestDynamicFile();
    /// Enables "Save to Zozide" with its partners ("Save to file" of the settings reserve
    /// frame, "Auto Calibrate"); likewise for "Save Timers config".
    void setSettingsSaveEnabled(bool enabled);
    void setTimersSaveEnabled(bool enabled);
    QString askFileName(FileDialogMode mode, const QString& caption, const QString& startPath,
                        const QString& filter);

    cGlobalData* m_data;
    PopupA* m_keypad = nullptr;
    PopupInfo* m_infoPopup = nullptr;
    bool m_pagesBuilt = false;
    FileNameAsker m_fileNameAsker;
    LoadResult m_localSettingsLoad = LoadResult::Missing;

    // Skeleton.
    QStackedWidget* m_stMain = nullptr;
    QWidget* m_pageSettings = nullptr;
    QWidget* m_pageLogo = nullptr;
    QStackedWidget* m_swSettings = nullptr;
    QWidget* m_pageAvia = nullptr;
    QWidget* m_pageNetwork = nullptr;
    QWidget* m_pageAbout = nullptr;
    QWidget* m_pageDebug = nullptr;
    QTabWidget* m_tabSystema = nullptr;
    QTabWidget* m_tabGraphCoef = nullptr;
    QFrame* m_frLeftButtons = nullptr;
    QFrame* m_frButtonsFile = nullptr;
    QFrame* m_frButtonsReserve = nullptr;
    QFrame* m_frButtonsAuto = nullptr;
    QGridLayout* m_vlLeftButtons = nullptr;
    QGridLayout* m_grMeasureView = nullptr;
    QGridLayout* m_grZozideSettingSaveload = nullptr;
    QGridLayout* m_grZozideSettingSaveloadFile = nullptr;
    QGridLayout* m_grZozideCalibrateAuto = nullptr;
    QGridLayout* m_grDebug = nullptr;
    QHBoxLayout* m_hlAboutMaker = nullptr;
    QGridLayout* m_grSychro = nullptr;
    QGridLayout* m_grNetworkList = nullptr;
    QGridLayout* m_grNetwork = nullptr;
    QGridLayout* m_grControlTask = nullptr;
    QGridLayout* m_grSystemButtons = nullptr;
    QGridLayout* m_grZozideSettingSaveloadFileTimers = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_statusLabelDebug = nullptr;

    // Left menu, in the order "Control", "Settings", "About", "Debug".
    std::array<QPushButton*, kLeftMenuButtons> m_leftButtons{};

    // Control page, per device.
    std::array<QLineEdit*, kMaxDevices> m_rowIp{};
    std::array<QLineEdit*, kMaxDevices> m_rowMac{};
    std::array<QLineEdit*, kMaxDevices> m_rowPort{};
    std::array<QPushButton*, kMaxDevices> m_rowCopy{};
    std::array<cSwitcher*, kMaxDevices> m_rowSelect{};
    std::array<cSwitcher*, kMaxDevices> m_rowGroup{};
    QLineEdit* m_netIpEditor = nullptr;
    QLineEdit* m_netMacEditor = nullptr;
    QLineEdit* m_netPortEditor = nullptr;
    QPushButton* m_netSetButton = nullptr;
    cParameter* m_exitTimeParameter = nullptr;
    cParameter* m_exitMistakeParameter = nullptr;

    // Settings buttons (the save buttons are registered in the shared page widgets).
    QPushButton* m_btnGetFromZozide = nullptr;
    QPushButton* m_btnGetTimersConfig = nullptr;
    QPushButton* m_btnSettingsUploadFromFile = nullptr;
    QPushButton* m_btnTimersUploadFromFile = nullptr;

    // Configuration tabs, in build order.
    std::vector<SettingsPage*> m_settingsPages;
    ModesPage* m_modesPage = nullptr;
    InputSignalPage* m_inputSignalPage = nullptr;
    OutputsPage* m_outputsPage = nullptr;
    CorrectionLinePage* m_correctionLinePage = nullptr;
    RegulatorPage* m_regulatorPage = nullptr;
    TimersPage* m_timersPage = nullptr;
    GraphPage* m_graphPage = nullptr;
    DosLinePage* m_dosLinePage = nullptr;
    ProceduresPanel* m_proceduresPanel = nullptr;

    // settings_buttons.cpp: asking the selected controller again for its settings while the
    // settings push is held for want of them (bounded, with back-off).
    void sendSettingsRequests();
    void scheduleSettingsRetry();
    int m_settingsRetries = 0;
    int m_settingsRequestGeneration = 0;
    bool m_settingsRetryPending = false;
};
