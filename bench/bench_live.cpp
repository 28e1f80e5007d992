// Instruction counts of the live pages, each against its bare Qt reference (callgrind):
//  - liveAnswer: one ADC answer fed to FClient::dispatch on a real MainWindow, on each tab that
//    shows live values, with a steady and with a moving valve, plus the repaint it causes;
//  - bareAnswer: plain setText of the same widgets with the same texts (taken from what the
//    dispatcher wrote), plus the repaint;
//  - parameterSetValue / plainSetText: cParameter::setValue with an unchanged style against
//    QPushButton::setText of the same texts.
// Each QBENCHMARK body handles kAnswers answers (or writes), so divide by kAnswers.
// The function "figures" prints counts and wall times (no callgrind): refits per answer,
// response graph redraw, replots per recorded response.
//
// Run: build-bench/bench/bench_live -platform offscreen -callgrind liveAnswer bareAnswer ...
//      build-bench/bench/bench_live -platform offscreen figures

#include "benchwindow.h"

#include "app/fontfit.h"
#include "link/fclient.h"
#include "link/records.h"
#include "widgets/cparameter.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAnswers = 32;
constexpr double kPi = 3.14159265358979323846;

/// A row of ADC answers as a controller sends them: `moving` runs the spool through a sine of
/// 0.45 mm, otherwise it rests at zero with the sensor noise of a real valve.
std::vector<QByteArray> answers(bool moving)
{
    std::vector<QByteArray> result;
    quint32 seed = 12345;
    auto jitter = [&seed](double amplitude) {
        seed = seed * 1664525u + 1013904223u;
        return amplitude * (double(seed >> 8) / double(1u << 24) * 2.0 - 1.0);
    };
    for (int i = 0; i < kAnswers; ++i) {
        const double position =
            moving ? 0.45 * std::sin(2 * kPi * i / kAnswers) + jitter(0.0005) : jitter(0.0004);
        const double task = moving ? 0.45 * std::sin(2 * kPi * (i + 1) / kAnswers) : 0.0;
        AdcValue v;
        v.adcNamp = quint16(2048 + std::lround(jitter(1.4)));
        v.adcDos0 = quint16(2114 + std::lround(5400 * position + jitter(1.4)));
        v.adcDos1 = quint16(2123 + std::lround(5400 * position + jitter(1.4)));
        v.position = float(position);
        v.pwm = float(std::lround(4000 * position + jitter(moving ? 40 : 2)));
        v.nampMilliamps = float(12.0 + jitter(0.004));
        v.dosToCurrent = float(11.93 + 8 * position + jitter(0.006));
        v.statusByte = 0x04;
        for (std::size_t k = 0; k < 3; ++k) {
            v.dosPosition[k] = float(k == 2 ? jitter(0.004) : position);
            v.dosTask[k] = float(k == 0 ? task : 0.0);
            v.dosOutput[k] = k == 0 ? v.pwm : 0.0f;
            v.dosError[k] = v.dosTask[k] - v.dosPosition[k];
        }
        v.currentValuesFlag = 1;
        v.powerDigital = float(24.0 + jitter(0.06));
        v.coilCurrent = float(0.03 + 1.8 / 2624 * std::abs(double(v.pwm)) + jitter(0.002));
        v.dosCurrent = float(0.042 + jitter(0.0005));
        v.blockIndex = 0xFFFF;
        result.push_back(encodeRecord(v));
    }
    return result;
}

struct TextWrite {
    QWidget* widget;
    QString text;
};

QString shownText(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        return b->text();
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        return l->text();
    }
    return {};
}

void setShownText(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    }
}

/// Counts font changes of every widget (each is a refit's setFont: relayout and repaint).
class FontChangeCounter : public QObject {
public:
    long count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange && watched->isWidgetType()) {
            ++count;
        }
        return false;
    }
};

} // namespace

class LiveBench : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<bench::Tool> m_tool;
    std::vector<QByteArray> m_steady;
    std::vector<QByteArray> m_moving;
    std::vector<QWidget*> m_textWidgets;

    FClient* client() const { return m_tool->data->clients[0]; }

    void feed(const QByteArray& answer)
    {
        client()->dispatch(reinterpret_cast<const quint8*>(answer.constData()), answer.size());
        QCoreApplication::processEvents();
    }

    void feedAll(const std::vector<QByteArray>& row)
    {
        for (const QByteArray& a : row) {
            feed(a);
        }
    }

    void showTab(int tab)
    {
        m_tool->showPage(tab);
        m_tool->stopTimers();
    }

    /// What the dispatcher wrote for each answer of `row` on the shown tab: the widgets whose
    /// text changed from the previous answer (the row repeats), with their new text.
    std::vector<std::vector<TextWrite>> writesOf(const std::vector<QByteArray>& row)
    {
        feedAll(row); // the row repeats: start from its last answer's texts
        std::vector<QString> before;
        for (QWidget* w : m_textWidgets) {
            before.push_back(shownText(w));
        }
        std::vector<std::vector<TextWrite>> writes;
        for (const QByteArray& a : row) {
            feed(a);
            std::vector<TextWrite> changed;
            for (std::size_t k = 0; k < m_textWidgets.size(); ++k) {
                const QString now = shownText(m_textWidgets[k]);
                if (now != before[k]) {
                    changed.push_back({m_textWidgets[k], now});
                    before[k] = now;
                }
            }
            writes.push_back(changed);
        }
        return writes;
    }

    /// Tabs on which an ADC answer changes any text (the others show no live values).
    std::vector<int> liveTabs()
    {
        std::vector<int> tabs;
        for (int tab = 0; tab < m_tool->tabCount(); ++tab) {
            showTab(tab);
            const auto writes = writesOf(m_moving);
            const bool any =
                std::any_of(writes.begin(), writes.end(),
                            [](const std::vector<TextWrite>& w) { return !w.empty(); });
            if (any) {
                tabs.push_back(tab);
            }
        }
        return tabs;
    }

    void addTabRows()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("moving");
        for (int tab : liveTabs()) {
            for (bool moving : {false, true}) {
                QTest::addRow("tab%d-%s", tab, moving ? "moving" : "steady") << tab << moving;
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile list(m_dir.path() + QStringLiteral("/network.ini"));
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Text));
        list.write("127.0.0.2       02:5A:4F:5A:00:00 5000\n");
        list.close();
        m_tool = std::make_unique<bench::Tool>(m_dir.path() + QLatin1Char('/'));
        m_tool->window->resize(1280, 800);
        m_tool->buildAndShow();
        m_tool->stopTimers();
        QVERIFY(client() != nullptr);
        m_steady = answers(false);
        m_moving = answers(true);
        for (QWidget* w : m_tool->window->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(w) != nullptr ||
                qobject_cast<QLabel*>(w) != nullptr) {
                m_textWidgets.push_back(w);
            }
        }
    }

    void liveAnswer_data() { addTabRows(); }
    void liveAnswer()
    {
        QFETCH(int, tab);
        QFETCH(bool, moving);
        showTab(tab);
        const auto& row = moving ? m_moving : m_steady;
        feedAll(row); // warm: every font the row needs has been fitted once
        feedAll(row);
        QBENCHMARK
        {
            feedAll(row);
        }
    }

    void bareAnswer_data() { addTabRows(); }
    void bareAnswer()
    {
        QFETCH(int, tab);
        QFETCH(bool, moving);
        showTab(tab);
        const auto writes = writesOf(moving ? m_moving : m_steady);
        auto replay = [&writes] {
            for (const auto& answer : writes) {
                for (const TextWrite& w : answer) {
                    setShownText(w.widget, w.text);
                }
                QCoreApplication::processEvents();
            }
        };
        replay();
        QBENCHMARK
        {
            replay();
        }
    }

    void parameterSetValue()
    {
        QWidget host;
        auto* parameter = new cParameter(QStringLiteral("Kp"), true, 1.25, 2);
        host.setLayout(parameter);
        host.resize(200, 120);
        host.show();
        const double values[] = {1.25, 2.5, 3.75, 5.0};
        for (int i = 0; i < 8; ++i) {
            parameter->setValue(values[i % 4]);
        }
        QBENCHMARK
        {
            for (int i = 0; i < kAnswers; ++i) {
                parameter->setValue(values[i % 4]);
            }
        }
    }

    void plainSetText()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* button = new QPushButton;
        layout->addWidget(button);
        host.resize(200, 120);
        host.show();
        const QString texts[] = {QStringLiteral("1.25"), QStringLiteral("2.50"),
                                 QStringLiteral("3.75"), QStringLiteral("5.00")};
        QBENCHMARK
        {
            for (int i = 0; i < kAnswers; ++i) {
                button->setText(texts[i % 4]);
            }
        }
    }

    /// Prints "FIGURE name value" lines.
    void figures()
    {
        // Refits per answer with a moving valve, after the first pass over the row (a read-out
        // fits for the widest shape it has seen; later answers should not refit).
        FontChangeCounter counter;
        qApp->installEventFilter(&counter);
        double worstRefits = 0;
        int worstTab = -1;
        for (int tab : liveTabs()) {
            showTab(tab);
            feedAll(m_moving);
            const long measuredBefore = fontFitMeasurements();
            const long changesBefore = counter.count;
            for (int pass = 0; pass < 4; ++pass) {
                feedAll(m_moving);
            }
            const double answersFed = 4.0 * kAnswers;
            const double refits = double(fontFitMeasurements() - measuredBefore) / answersFed;
            const double fontChanges = double(counter.count - changesBefore) / answersFed;
            std::printf("FIGURE refits_tab%d %.3f\nFIGURE fontchanges_tab%d %.3f\n", tab, refits,
                        tab, fontChanges);
            if (std::max(refits, fontChanges) >= worstRefits) {
                worstRefits = std::max(refits, fontChanges);
                worstTab = tab;
            }
        }
        qApp->removeEventFilter(&counter);
        std::printf("FIGURE refits_worst %.3f\nFIGURE refits_worst_tab %d\n", worstRefits,
                    worstTab);

        graphFigures();
        std::fflush(stdout);
    }

private:
    void graphFigures()
    {
        // The response graph: the plot of the "Graph" tab (the tab holding "wgGraphic").
        auto* plot = m_tool->window->findChild<QCustomPlot*>(QStringLiteral("wgGraphic"));
        if (plot == nullptr) {
            std::printf("FIGURE graph_redraw_ms n/a\nFIGURE graph_replots n/a\n");
            return;
        }
        int graphTab = -1;
        for (int tab = 0; tab < m_tool->tabCount(); ++tab) {
            if (m_tool->window->settingsTabs()->widget(tab)->isAncestorOf(plot)) {
                graphTab = tab;
            }
        }
        showTab(graphTab);
        while (plot->graphCount() < 2) {
            plot->addGraph();
        }
        QVector<double> keys(3200);
        QVector<double> a(3200);
        QVector<double> b(3200);
        for (int i = 0; i < 3200; ++i) {
            keys[i] = i;
            a[i] = 0.4 * std::sin(i * 0.01);
            b[i] = i % 800 < 400 ? 0.4 : -0.4;
        }
        plot->graph(0)->setData(keys, a, true);
        plot->graph(1)->setData(keys, b, true);
        plot->rescaleAxes();
        plot->replot();
        std::vector<double> times;
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer timer;
            timer.start();
            plot->replot();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("FIGURE graph_redraw_ms %.3f\n", times[times.size() / 2]);

        // A recorded response arrives as 25 blocks; count the replots they cause.
        int replots = 0;
        const auto connection =
            connect(plot, &QCustomPlot::afterReplot, this, [&replots] { ++replots; });
        for (int block = 0; block <= AdcValue::kLastBlock; ++block) {
            AdcValue v;
            v.blockIndex = quint16(block);
            feed(encodeRecord(v));
        }
        QCoreApplication::processEvents();
        disconnect(connection);
        std::printf("FIGURE graph_replots %d\n", replots);
    }
};

QTEST_MAIN(LiveBench)
#include "bench_live.moc"
