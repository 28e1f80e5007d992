// The "DOS Line" tab: the sensor line sweep, its graph, figures and export.

#include "ui/page_dosline.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "link/fclient.h"
#include "link/records.h"
#include "ui/mainwindow.h"
#include "views/graphexport.h"
#include "views/sensorlinegraph.h"
#include "widgets/styles.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <qcustomplot.h>

namespace {

// These are the indexes of the DOS Line tab in the settings tabs and of the Settings page in the
// window's stack. The stop handlers in build() compare against them, so they must follow any
// reordering.
constexpr int kDosLineTab = 5;
constexpr int kSettingsPage = 1;

} // namespace

DosLinePage::DosLinePage(MainWindow* window)
    : SettingsPage(window)
{
}

DosLinePage::~DosLinePage()
{
    // Closing the window: the sweep's own destructor would run after this page's members are
    // gone; stop it here, while its hooks still have everything they use.
    delete m_sweep;
    // Cleared after the delete, so the pointer no longer refers to the freed sweep.
    m_sweep = nullptr;
}

void DosLinePage::build()
{
    SensorLineSweep::Hooks hooks;
    // The hooks are the sweep's only way to reach the controller and the progress bar. The sweep
    // decides when to step, and this page decides how a step is sent.
    hooks.sendDemand = [this](float demand) { return sendDemand(demand); };
    hooks.requestPosition = [this] { requestPosition(); };
    hooks.progress = [this](int value, int maximum) {
        if (m_progress != nullptr) {
            // The range is never empty. A maximum of 0 becomes a range 0..1, and a value of 7 is
            // then clamped to 1, so the bar shows full instead of an invalid state.
            m_progress->setRange(0, std::max(maximum, 1));
            m_progress->setValue(std::min(value, std::max(maximum, 1)));
        }
    };
    m_sweep = new SensorLineSweep(std::move(hooks), this);
    connect(m_sweep, &SensorLineSweep::finished, this, &DosLinePage::onFinished);
    // The button is disabled while the sweep runs. onFinished enables it again as well.
    connect(m_sweep, &SensorLineSweep::runningChanged, this, [this](bool running) {
        if (m_sweepButton != nullptr) {
            m_sweepButton->setEnabled(!running);
        }
    });

    // If no plot of that name exists, the graph is handed a null plot.
    auto* plot = window()->findChild<QCustomPlot*>(QStringLiteral("wgGraphicDos"));
    m_graph = new SensorLineGraph(plot, this);

    // Without the group no buttons, bar or figures are made. The QPointer members then stay null,
    // and every use of them checks first.
    if (QGridLayout* grid = group(QStringLiteral("grGraphicDos"))) {
        m_sweepButton = new QPushButton(tr("Get DOS line"));
        m_sweepButton->setObjectName(QStringLiteral("btnZozideDOS_Test1"));
        m_sweepButton->setStyleSheet(ButtonStyle::neutral());
        m_sweepButton->setFixedSize(unitSize(2.4), unitSize(0.7));
        // The click goes to MainWindow, which forwards to this page's handler while the page
        // exists.
        connect(m_sweepButton, &QPushButton::clicked, window(),
                &MainWindow::iBtnZozideDOS_Test1_click);
        grid->addWidget(m_sweepButton, 0, 0, Qt::AlignHCenter);

        m_progress = new QProgressBar;
        m_progress->setObjectName(QStringLiteral("pbDosLine"));
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        m_progress->setFixedSize(unitSize(2.4), unitSize(0.4));
        grid->addWidget(m_progress, 1, 0, Qt::AlignHCenter);

        m_exportButton = new QPushButton(tr("Export graph"));
        m_exportButton->setObjectName(QStringLiteral("btnExportGraphicDos"));
        m_exportButton->setStyleSheet(ButtonStyle::neutral());
        m_exportButton->setFixedSize(unitSize(2.4), unitSize(0.7));
        connect(m_exportButton, &QPushButton::clicked, this, &DosLinePage::exportGraph);
        grid->addWidget(m_exportButton, 2, 0, Qt::AlignHCenter);
        // The stretch in row 3 keeps the three widgets packed at the top of the group.
        grid->setRowStretch(3, 1);
        QPushButton* buttons[] = {m_sweepButton, m_exportButton};
        // The fit measures with word wrap: from a small font both texts are one line, so the
        // common font is that of one line fitting the button.
        for (QPushButton* button : buttons) {
            QFont font = button->font();
            font.setPointSizeF(4);
            button->setFont(font);
        }
        fitButtonGroupFont(buttons, 2, 20);
    }

    // The figures line under the plot.
    if (QWidget* tab = window()->findChild<QWidget*>(QStringLiteral("tabDosLine"))) {
        // The label goes into row 1 of the tab's grid, under the plot. A tab without a grid layout
        // gets no figures line.
        if (auto* tabGrid = qobject_cast<QGridLayout*>(tab->layout())) {
            m_figures = new QLabel;
            m_figures->setObjectName(QStringLiteral("lbDosLineFigures"));
            m_figures->setMinimumHeight(unitSize(0.4));
            tabGrid->addWidget(m_figures, 1, 0);
        }
    }

    // Answers of every client; the page keeps those of the sweep's controller.
    for (FClient* client : data()->clients) {
        if (client != nullptr) {
            connect(client, &FClient::datagramReceived, this, &DosLinePage::onDatagram);
        }
    }
    // Leaving the tab or the Settings page stops a sweep.
    connect(window()->settingsTabs(), &QTabWidget::currentChanged, this, [this](int index) {
        // Any other tab index stops the sweep with this status message.
        if (index != kDosLineTab) {
            m_sweep->stop(tr("DOS line: stopped, the tab was left"));
        }
    });
    connect(window()->settingsStack(), &QStackedWidget::currentChanged, this, [this](int index) {
        if (index != kSettingsPage) {
            m_sweep->stop(tr("DOS line: stopped, the tab was left"));
        }
    });
}

void DosLinePage::iBtnZozideDOS_Test1_click()
{
    // A second click during a sweep, or a click before build(), is ignored.
    if (m_sweep == nullptr || m_sweep->isRunning()) {
        return;
    }
    // The controller is fixed here for the whole sweep. Each later position request checks that it
    // is still the selected one.
    m_controller = data()->selectedController;
    if (m_figures != nullptr) {
        // Old figures are cleared at the start, so a failed sweep leaves the line empty and not
        // stale.
        m_figures->clear();
    }
    m_sweep->start(data()->strokePlus, data()->strokeMinus, data()->latestPosition);
}

bool DosLinePage::controllerStillSelected()
{
    // This check runs before every position request. Selecting another controller mid-sweep
    // therefore stops the sweep at its next step.
    if (data()->selectedController == m_controller) {
        return true;
    }
    m_sweep->stop(tr("DOS line: stopped, another controller was selected"));
    return false;
}

bool DosLinePage::sendDemand(float demand)
{
    // The index is checked before it is used on the clients array. Returning false tells the sweep
    // that the demand was not sent.
    if (m_controller < 0 || m_controller >= cGlobalData::kMaxControllers) {
        return false;
    }
    FClient* client = data()->clients[std::size_t(m_controller)];
    if (client == nullptr) {
        return false;
    }
    // The demand is encoded into a zeroed buffer of the command's fixed size, then sent as
    // CMD_PWM_CONTROL.
    PositionCommand command;
    command.position = demand;
    std::array<quint8, kPositionCommandSize> buffer{};
    command.encode(buffer.data(), buffer.size());
    client->send_CMD_PWM_CONTROL(buffer.data());
    return true;
}

void DosLinePage::requestPosition()
{
    if (!controllerStillSelected()) {
        return;
    }
    FClient* client = data()->clients[std::size_t(m_controller)];
    if (client == nullptr) {
        return;
    }
    // The position request carries a zeroed payload of the AdcValue record's size.
    std::array<quint8, kAdcValueSize> request{};
    client->send_CMD_ADC(request.data());
}

void DosLinePage::onDatagram(const QByteArray& datagram)
{
    // A datagram counts only while a sweep runs and only when it comes from the client of the
    // sweep's controller; answers of other controllers are dropped.
    if (m_sweep == nullptr || !m_sweep->isRunning() || m_controller < 0 ||
        m_controller >= cGlobalData::kMaxControllers ||
        sender() != data()->clients[std::size_t(m_controller)]) {
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(datagram.constData());
    const auto size = std::size_t(datagram.size());
    PacketHeader header;
    // The header must decode, its code's low byte must be CMD_ADC, its status must be 0 and its
    // flags must not be 1. Anything else is dropped before the payload is read.
    if (!header.decode(bytes, size) || (header.code & 0xFF) != CMD_ADC || header.status != 0 ||
        header.flags == 1) {
        return;
    }
    AdcValue answer;
    if (answer.decode(bytes, size)) {
        // Only the position is passed on, and a payload that fails to decode is skipped like a
        // lost answer.
        m_sweep->positionArrived(answer.position);
    }
}

void DosLinePage::onFinished(SensorLineSweep::Outcome outcome, const QString& message)
{
    if (m_sweepButton != nullptr) {
        m_sweepButton->setEnabled(true);
    }
    // An outcome other than Completed is shown and logged as a warning ("W"). The graph and the
    // figures are left as they are.
    if (outcome != SensorLineSweep::Outcome::Completed) {
        data()->showStatus(message);
        data()->printLog(message, QStringLiteral("W"));
        return;
    }
    const SensorLineSweep::Line& line = m_sweep->line();
    m_graph->draw(line.upDemand, line.upPosition, line.downDemand, line.downPosition);
    const SensorLineFigures figures = sensorLineFigures(line);
    QString text;
    if (figures.valid) {
        text = tr("Hysteresis %1 mm, largest deviation from the ideal line %2 mm")
                   .arg(figures.hysteresis, 0, 'f', 3)
                   .arg(figures.deviation, 0, 'f', 3);
    }
    // The missed-step count is appended after "; " when figures exist. For example, valid figures
    // with 3 misses give "Hysteresis … mm; 3 steps without an answer". Invalid figures with no
    // misses give an empty text, which clears the label.
    if (m_sweep->missedAnswers() > 0) {
        text += (text.isEmpty() ? QString() : QStringLiteral("; ")) +
                tr("%1 steps without an answer").arg(m_sweep->missedAnswers());
    }
    if (m_figures != nullptr) {
        m_figures->setText(text);
    }
}

void DosLinePage::exportGraph()
{
    if (m_graph == nullptr || !m_graph->hasData()) {
        data()->showStatus(tr("No graph to export yet"));
        return;
    }
    // withSuffix is applied to the chosen name, and an empty result (the dialog cancelled) ends
    // the export without a message.
    const QString name = graphexport::withSuffix(
        window()->askExportFileName(tr("Export DOS Line"), QStringLiteral("graphs/dos_line.csv")));
    if (name.isEmpty()) {
        return;
    }
    // A failed save is both shown and logged as a warning, so the file name stays on record.
    if (graphexport::save(m_graph->plot(), m_graph->csv(), name)) {
        data()->showStatus(tr("Graph saved: %1").arg(name));
    } else {
        data()->showStatus(tr("Graph not saved: %1").arg(name));
        data()->printLog(tr("Graph not saved: %1").arg(name), QStringLiteral("W"));
    }
}

// --- MainWindow forwards -----------------------------------------------------------------------

void MainWindow::iBtnZozideDOS_Test1_click()
{
    if (m_dosLinePage != nullptr) {
        m_dosLinePage->iBtnZozideDOS_Test1_click();
    }
}
