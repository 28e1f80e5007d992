#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QCustomPlot;

/// The correction-line plot: the ideal line (dark grey) and the measured rising (red) and
/// falling (blue) branches, points marked on the measured ones, a legend, zoom and drag.
/// It draws from plain vectors and replots only when what it shows has changed.
class CorrectionPlot : public QObject {
    Q_OBJECT
public:
    /// x and y of one line; the shorter of the two vectors decides the point count.
    struct Series {
        std::vector<double> x;
        std::vector<double> y;
        bool operator==(const Series& other) const { return x == other.x && y == other.y; }
    };

    /// Sets up `plot` (graphs, pens, legend, axis titles, interactions); the plot stays owned
    /// by its parent widget.
    explicit CorrectionPlot(QCustomPlot* plot, QObject* parent = nullptr);

    /// Shows the three lines. The axes span every shown point (at least the first to the last
    /// rising point), a degenerate span is widened by 1 on each side, and with no point at all
    /// the axes stay as they were. Returns whether it replotted: equal data is not redrawn.
    bool show(const Series& ideal, const Series& rising, const Series& falling);

    /// Re-applies the translated axis titles and legend names.
    void retranslate();

    QCustomPlot* plot() const { return m_plot; }
    /// How many times show() replotted, for tests and benchmarks.
    int replotCount() const { return m_replots; }

private:
    QCustomPlot* m_plot;
    Series m_shown[3];
    bool m_drawn = false;
    int m_replots = 0;
};
