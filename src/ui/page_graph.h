#pragma once

#include "ui/settingspage.h"

#include <array>

class QProgressBar;
class QPushButton;
class ResponseGraph;

/// The "Graph" tab: the response graph with its progress bar and export button, the
/// TestDynamic panel and the TASK step buttons of the three regulator columns. (The
/// coefficients of tabGraphCoef are RegulatorPage's.)
class GraphPage : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;

    explicit GraphPage(MainWindow* window);
    void build() override;

    ResponseGraph* responseGraph() const { return m_response; }
    QPushButton* testDynamicButton() const { return m_testDynamicButton; }
    QPushButton* exportButton() const { return m_exportButton; }
    /// The " 0 ", " - ", " + " buttons of column c (button 0, 1, 2).
    QPushButton* taskButton(int column, int button) const;
    /// The magnitude parked by " 0 " in column c.
    double taskMemory(int column) const;

public slots:
    /// Draws the response graph from the shared response buffers at the rate of "Period Of
    /// Samples, Hz" (runs on ready_graphic()). Non-finite samples are left out and reported.
    void slot_DrawGraphic();
    /// Sends CMD_TEST_DYNAMIC from the seven sent TestDynamic buttons to the selected controller.
    void iBtnTestDynamic_click();
    /// The nine TASK step buttons; the sender tells the column and the button.
    void iBtnZozideDOSTask_click();
    /// Asks for a file and saves the response graph there as CSV, PNG or PDF.
    void exportGraph();

private:
    void buildProgress();
    void buildTaskColumns();
    void buildTestDynamic();

    ResponseGraph* m_response = nullptr;
    QPushButton* m_testDynamicButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    std::array<std::array<QPushButton*, 3>, kColumns> m_taskButtons{};
    std::array<double, kColumns> m_taskMemory{};
};
