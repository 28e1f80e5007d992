#pragma once

#include <QByteArray>
#include <QObject>
#include <QVector>

class QCustomPlot;

/// The response graph of a dynamic test: two sampled signals over time, drawn into the plot it
/// is given (the window's wgGraphic, or any plot in a test). It keeps what it drew so that it
/// can export it.
///
/// Samples that are not finite are left out of the drawing and counted; the axis ranges come
/// from finite samples only.
class ResponseGraph : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinimumRate = 400;
    static constexpr double kMaximumRate = 20000;

    explicit ResponseGraph(QCustomPlot* plot, QObject* parent = nullptr);

    QCustomPlot* plot() const { return m_plot; }

    /// Time of sample `index` in ms at `rateHz` samples per second (index x 1000 / rate, so
    /// 3199 at 20000 Hz is exactly 159.95).
    static double timeOf(int index, double rateHz);
    /// The rate actually used for `rateHz`: a value outside 400..20000 or not finite would put
    /// the time axis out of any sense, so it takes the nearest end (non-finite: 20000).
    static double usableRate(double rateHz);

    /// Redraws the plot from `count` samples of each channel at `rateHz` and replots once:
    /// channel 1 blue, channel 2 red; time axis 0 .. time of the last sample; value axis over
    /// channel 1's finite samples (channel 2 may leave the view until the operator zooms).
    /// Returns the number of samples left out because they were not finite.
    int draw(const float* channel1, const float* channel2, int count, double rateHz);

    /// Samples left out of the last drawing (both channels together).
    int droppedSamples() const { return m_dropped; }
    bool hasData() const { return !m_channel1.isEmpty(); }

    /// The last drawing as CSV: "Time, msec","Channel 1, mm","Channel 2, mm", one row per
    /// sample; a sample that was not finite is an empty field.
    QByteArray csv() const;

private:
    QCustomPlot* m_plot;
    QVector<float> m_channel1;
    QVector<float> m_channel2;
    double m_rate = kMaximumRate;
    int m_dropped = 0;
};
