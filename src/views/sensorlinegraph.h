#pragma once

#include <QByteArray>
#include <QObject>

#include <vector>

class QCustomPlot;

/// The feedback-sensor line of a sweep: the measured position against the commanded one for
/// the upward and the downward pass, with the ideal line (measured = commanded), drawn into
/// the plot it is given (the window's wgGraphicDos, or any plot in a test).
///
/// Points whose demand or position is not finite are left out; both axes span the commanded
/// positions of the upward pass, so the ideal line runs corner to corner.
class SensorLineGraph : public QObject {
    Q_OBJECT
public:
    explicit SensorLineGraph(QCustomPlot* plot, QObject* parent = nullptr);

    QCustomPlot* plot() const { return m_plot; }

    /// Redraws and replots once: ideal red, upward pass green, downward pass blue. Pairs are
    /// taken up to the shorter of each demand/position couple. Returns the points left out.
    int draw(const std::vector<float>& upDemand, const std::vector<float>& upPosition,
             const std::vector<float>& downDemand, const std::vector<float>& downPosition);

    int droppedPoints() const { return m_dropped; }
    bool hasData() const { return !m_upDemand.empty() || !m_downDemand.empty(); }

    /// The last drawing as CSV: "Pass","Demand, mm","Position, mm", one row per recorded step,
    /// the upward pass ("up") first, then the downward pass ("down").
    QByteArray csv() const;

private:
    QCustomPlot* m_plot;
    std::vector<float> m_upDemand;
    std::vector<float> m_upPosition;
    std::vector<float> m_downDemand;
    std::vector<float> m_downPosition;
    int m_dropped = 0;
};
