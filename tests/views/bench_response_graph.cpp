// Not a test: what the response graph costs.
//   1. A redraw of the 2 x 3200-point response (vectors rebuilt, data set, one replot) on a
//      plot of the "Graph" tab's size, with the plot's default antialiasing and without it.
//   2. Collecting one response block: the dispatcher's handling of one 1160-byte CMD_ADC
//      answer on the "Graph" tab, against a bare copy of the block's 1 KB of samples.
// Run: build/bench/bench_response_graph (QT_QPA_PLATFORM=offscreen without a display).

#include "app/globaldata.h"
#include "link/fclient.h"
#include "support/wirebytes.h"
#include "views/responsegraph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Figures {
    double medianUs;
    double meanUs;
};

template <typename F> Figures measure(int rounds, F&& f)
{
    std::vector<double> samples;
    samples.reserve(size_t(rounds));
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        f(i);
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    double sum = 0;
    for (double s : samples) {
        sum += s;
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], sum / double(samples.size())};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    std::vector<float> a(3200);
    std::vector<float> b(3200);
    for (int i = 0; i < 3200; ++i) {
        a[size_t(i)] = float(0.4 * std::sin(i * 0.01) + 0.01 * std::sin(i * 1.7));
        b[size_t(i)] = i % 800 < 400 ? 0.4f : -0.4f;
    }

    const char* const variants[] = {"QCustomPlot defaults", "as drawn (lines not antialiased)",
                                    "nothing antialiased"};
    for (int variant = 0; variant < 3; ++variant) {
        QCustomPlot plot;
        plot.resize(660, 380);
        ResponseGraph graph(&plot);
        if (variant == 0) {
            plot.setNotAntialiasedElements(QCP::aeNone);
        } else if (variant == 2) {
            plot.setNotAntialiasedElements(QCP::aeAll);
        }
        const auto redraw = [&](int) { graph.draw(a.data(), b.data(), 3200, 20000); };
        for (int i = 0; i < 20; ++i) {
            redraw(i); // warm-up
        }
        const Figures f = measure(300, redraw);
        std::printf("redraw 2 x 3200 points, %s: median %.3f ms, mean %.3f ms\n", variants[variant],
                    f.medianUs / 1000, f.meanUs / 1000);
    }

    cGlobalData data;
    data.currentTabIndex = 4;
    FClient client(0, QHostAddress(QStringLiteral("127.0.0.1")), 0, &data);
    std::vector<QByteArray> blocks;
    for (int t = 0; t < 24; ++t) { // 0..23: no drawing is triggered
        QByteArray d = wirebytes::datagram(0x03, 1160);
        wirebytes::putU16(&d, 132, quint16(t));
        for (int i = 0; i < 256; ++i) {
            wirebytes::putF32(&d, 136 + 4 * i, float(i));
        }
        blocks.push_back(d);
    }
    const int rounds = 200000;
    const Figures dispatchFigures = measure(rounds, [&](int i) {
        const QByteArray& d = blocks[size_t(i % 24)];
        client.dispatch(reinterpret_cast<const quint8*>(d.constData()), d.size());
    });
    std::vector<char> target(1024);
    volatile char sink = 0;
    const Figures copyFigures = measure(rounds, [&](int i) {
        std::memcpy(target.data(), blocks[size_t(i % 24)].constData() + 136, 1024);
        sink = target[size_t(i % 1024)];
    });
    (void)sink;
    std::printf("collect one block (dispatch of 1160 bytes): median %.3f us, mean %.3f us\n",
                dispatchFigures.medianUs, dispatchFigures.meanUs);
    std::printf("bare copy of 1 KB: median %.3f us, mean %.3f us\n", copyFigures.medianUs,
                copyFigures.meanUs);
    return 0;
}
