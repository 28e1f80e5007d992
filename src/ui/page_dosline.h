#pragma once

#include "ui/settingspage.h"

#include "procedures/sensorlinesweep.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <QByteArray>
#include <QPointer>

class SensorLineGraph;

/// The "DOS Line" tab: the "Get DOS line" sweep with its progress bar, the sensor line graph
/// with its export button and the line of figures under it.
///
/// During a sweep the positions come from the CMD_ADC answers of the sweep's controller (the
/// sweep asks for one after each step). Leaving the tab or the Settings page, selecting another
/// controller or closing the window stops a running sweep and sends demand 0.
class DosLinePage : public SettingsPage {
    Q_OBJECT
public:
    explicit DosLinePage(MainWindow* window);
    ~DosLinePage() override;
    void build() override;

    SensorLineSweep* sweep() const { return m_sweep; }
    SensorLineGraph* lineGraph() const { return m_graph; }
    QPushButton* sweepButton() const { return m_sweepButton; }
    QPushButton* exportButton() const { return m_exportButton; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* figuresLabel() const { return m_figures; }

public slots:
    /// "Get DOS line": starts the sweep over the active sensor's stroke.
    void iBtnZozideDOS_Test1_click();
    /// Asks for a file and saves the sensor line there as CSV, PNG or PDF.
    void exportGraph();

private:
    void onDatagram(const QByteArray& datagram);
    void onFinished(SensorLineSweep::Outcome outcome, const QString& message);
    bool sendDemand(float demand);
    void requestPosition();
    /// Stops a running sweep when the controller it drives is no longer the selected one.
    bool controllerStillSelected();

    SensorLineSweep* m_sweep = nullptr;
    SensorLineGraph* m_graph = nullptr;
    // Guarded: while the window is being torn down a stack's currentChanged can still stop a
    // sweep after some of these widgets have gone.
    QPointer<QPushButton> m_sweepButton;
    QPointer<QPushButton> m_exportButton;
    QPointer<QProgressBar> m_progress;
    QPointer<QLabel> m_figures;
    /// The controller the running sweep drives (its index in cGlobalData::clients).
    int m_controller = -1;
};
