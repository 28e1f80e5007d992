#pragma once

#include "ui/settingspage.h"

#include <array>

class QObject;
class QPushButton;
class CorrectionPlot;

/// The "Line" tab: the correction line table of both branches, the ideal line, the point
/// count, the correction and no-sensing-zone settings, and the plot `wgCorrLine`.
///
/// No command is sent from this tab: the table travels with "Save to Zozide" and comes back
/// with a correction-line answer or a reserve copy.
class CorrectionLinePage : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kBranches = 2;
    static constexpr int kPoints = 20;

    explicit CorrectionLinePage(MainWindow* window);
    void build() override;

    /// "=": computes the correction of the point whose "=" is `sender`, or of all 20 points of
    /// the branch whose own "=" is `sender`. A point that cannot be computed keeps its value
    /// and the status line says why.
    void calculate(QObject* sender);
    /// ">>": copies the rising point of the row whose ">>" is `sender` into its falling point.
    void copyRow(QObject* sender);
    /// Redraws the plot from the table (nothing is redrawn when nothing changed).
    void refreshPlot();

    // For tests and the procedures.
    QPushButton* pointCalcButton(int branch, int point) const;
    QPushButton* branchCalcButton(int branch) const;
    QPushButton* copyButton(int row) const;
    CorrectionPlot* plot() const { return m_plot; }

private:
    void buildTable();
    void buildExtras();
    void computePoint(int branch, int point, int* failures, QString* firstReason);

    std::array<QPushButton*, kBranches * kPoints> m_pointCalc{};
    std::array<QPushButton*, kBranches> m_branchCalc{};
    std::array<QPushButton*, kPoints> m_copy{};
    CorrectionPlot* m_plot = nullptr;
};
