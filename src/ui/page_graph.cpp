// The "Graph" tab: response graph, its progress bar and export, the TestDynamic panel and the
// TASK step buttons.

#include "ui/page_graph.h"

#include "link/builders.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "link/fclient.h"
#include "link/records.h"
#include "procedures/testdynamic.h"
#include "storage/testdynamicparameters.h"
#include "ui/mainwindow.h"
#include "views/graphexport.h"
#include "views/responsegraph.h"
#include "widgets/cparameter.h"
#include "widgets/styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <qcustomplot.h>

#include <algorithm>
#include <vector>

namespace {

// One row of the TestDynamic panel: caption, allowed range, shown decimals and object name.
struct TestDynamicButtonSpec {
    const char* label;
    double minimum;
    double maximum;
    int decimals;
    const char* objectName;
};

// In the order of the panel and of "settings_internal.ini".
const TestDynamicButtonSpec kTestDynamicButtons[] = {
    {QT_TRANSLATE_NOOP("GraphPage", "Amplitude Sin, %"), 1, 100, 0, "parAmplitudeSin"},
    {QT_TRANSLATE_NOOP("GraphPage", "Period Sin, Hz"), 0.1, 500, 1, "parPeriodSin"},
    {QT_TRANSLATE_NOOP("GraphPage", "Time Sin, ms"), 1, 8000, 0, "parTimeSin"},
    {QT_TRANSLATE_NOOP("GraphPage", "Amplitude Meandr 1, %"), 1, 100, 0, "parAmplitudeMeandr1"},
    {QT_TRANSLATE_NOOP("GraphPage", "Time Meandr 1, s"), 1, 8000, 0, "parTimeMeandr1"},
    {QT_TRANSLATE_NOOP("GraphPage", "Amplitude Meandr 2, %"), 1, 100, 0, "parAmplitudeMeandr2"},
    {QT_TRANSLATE_NOOP("GraphPage", "Time Meandr 2, s"), 1, 8000, 0, "parTimeMeandr2"},
    {QT_TRANSLATE_NOOP("GraphPage", "Period Of Samples, Hz"), 400, 20000, 0, "parPeriodOfSamples"},
};

// The row captions beside the buttons, per button.
const char* const kRowCaptions[] = {
    QT_TRANSLATE_NOOP("GraphPage", "Amplitude Sin, %"),
    QT_TRANSLATE_NOOP("GraphPage", "Period Sin, Hz"),
    QT_TRANSLATE_NOOP("GraphPage", "Time Sin, s"),
    QT_TRANSLATE_NOOP("GraphPage", "Amplitude Meandr 1, %"),
    QT_TRANSLATE_NOOP("GraphPage", "Time Meandr 1, s"),
    QT_TRANSLATE_NOOP("GraphPage", "Amplitude Meandr 2, %"),
    QT_TRANSLATE_NOOP("GraphPage", "Time Meandr 2, s"),
    QT_TRANSLATE_NOOP("GraphPage", "Period Of Samples, Hz"),
};

// One group name per task column, indexed by the column number c in buildTaskColumns.
const char* const kTaskGroups[GraphPage::kColumns] = {"grTaskPID", "grTaskPID_2", "grTaskPID_3"};

/// One font for all the row captions, the largest (from their own size down) at which every
/// caption fits in `width` pixels on at most two lines.
void fitCaptions(const std::vector<QLabel*>& labels, int width)
{
    // Without labels there is nothing to measure a font against.
    if (labels.empty()) {
        return;
    }
    QFont font = labels.front()->font();
    // The size is tried from the first label's size down in steps of 0.5 while it stays above 6.
    // Starting at 10, it tries 10, 9.5 … 6.5; if nothing fits, 6.5 is kept. A start size of 6 or
    // less leaves the font unchanged.
    for (qreal size = font.pointSizeF(); size > 6; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(labels.begin(), labels.end(), [&](const QLabel* label) {
            // The rectangle is ten widths tall, so the measured height is never cut off by the
            // box.
            const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 10 * width),
                                                      Qt::TextWordWrap, label->text());
            // Two lines at most (the bounds of two lines are a little more than two line
            // spacings, those of three lines well over two and a half).
            return bounds.width() <= width &&
                   bounds.height() < 2 * metrics.lineSpacing() + metrics.lineSpacing() / 2;
        });
        if (fits) {
            break;
        }
    }
    // Every label gets the same font, taken from the first label, even if the others began with a
    // different one.
    for (QLabel* label : labels) {
        label->setFont(font);
    }
}

} // namespace

GraphPage::GraphPage(MainWindow* window)
    : SettingsPage(window)
{
}

void GraphPage::build()
{
    auto* plot = window()->findChild<QCustomPlot*>(QStringLiteral("wgGraphic"));
    m_response = new ResponseGraph(plot, this);
    // The plot takes the height the panels below it leave.
    if (QWidget* tab = window()->findChild<QWidget*>(QStringLiteral("tabGraph"))) {
        if (auto* grid = qobject_cast<QGridLayout*>(tab->layout())) {
            // Row 0 holds the plot; giving only that row a stretch lets it grow while the panels
            // keep their size.
            grid->setRowStretch(0, 1);
        }
    }
    buildProgress();
    buildTaskColumns();
    buildTestDynamic();

    // Every client collects blocks while this tab is shown; the last block draws once.
    for (FClient* client : data()->clients) {
        if (client != nullptr) {
            // UniqueConnection makes a second build() add no second connection for the same
            // client, so a finished response is drawn once.
            connect(client, &FClient::ready_graphic, window(), &MainWindow::slot_DrawGraphic,
                    Qt::UniqueConnection);
        }
    }
}

void GraphPage::buildProgress()
{
    auto* row = window()->findChild<QHBoxLayout*>(QStringLiteral("hlPIDprogress"));
    if (row == nullptr) {
        return;
    }
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("pbPIDprogress"));
    // The bar counts blocks, from 0 to the last block index. It is published in
    // pages().responseProgress for the code that receives the blocks.
    progress->setRange(0, AdcValue::kLastBlock);
    progress->setValue(0);
    progress->setFixedHeight(unitSize(0.4));
    row->addWidget(progress, 1);
    pages().responseProgress = progress;

    m_exportButton = new QPushButton(tr("Export graph"));
    m_exportButton->setObjectName(QStringLiteral("btnExportGraphic"));
    m_exportButton->setStyleSheet(ButtonStyle::neutral());
    m_exportButton->setFixedSize(unitSize(2.4), unitSize(0.5));
    fitOneLineButtonFont(m_exportButton, 20);
    connect(m_exportButton, &QPushButton::clicked, this, &GraphPage::exportGraph);
    row->addWidget(m_exportButton);
}

void GraphPage::buildTaskColumns()
{
    // The index b is later cast straight to steptests::TaskButton, so this order of "0", "-", "+"
    // is what picks the step kind.
    const QString texts[3] = {QStringLiteral(" 0 "), QStringLiteral(" - "), QStringLiteral(" + ")};
    const char* const names[3] = {"btnTaskZero_%1", "btnTaskMinus_%1", "btnTaskPlus_%1"};
    for (int c = 0; c < kColumns; ++c) {
        QGridLayout* grid = group(QString::fromLatin1(kTaskGroups[c]));
        // A missing group leaves that column's task field and buttons null; taskButton then
        // returns null for them.
        if (grid == nullptr) {
            continue;
        }
        ParameterSpec look;
        look.caption = tr("TASK");
        look.decimals = 2;
        look.minimum = -1000;
        look.maximum = 1000;
        look.style = ButtonStyle::position();
        look.widthFactor = 1.8;
        look.objectName = QStringLiteral("parTask_%1").arg(c + 1);
        cParameter* task = makeParameter(look);
        // The TASK field spans the three columns of row 0, and the step buttons sit under it in
        // row 1.
        grid->addLayout(task, 0, 0, 1, 3);
        pages().task[std::size_t(c)] = task;
        // The group's widget is kept too, so the whole column can be reached as one widget.
        pages().pidTaskGroups[std::size_t(c)] = grid->parentWidget();

        for (int b = 0; b < 3; ++b) {
            auto* button = new QPushButton(texts[b]);
            button->setObjectName(QString::fromLatin1(names[b]).arg(c + 1));
            button->setStyleSheet(ButtonStyle::neutral());
            button->setFixedSize(unitSize(0.6), unitSize(0.5));
            connect(button, &QPushButton::clicked, this, &GraphPage::iBtnZozideDOSTask_click);
            grid->addWidget(button, 1, b, Qt::AlignCenter);
            m_taskButtons[std::size_t(c)][std::size_t(b)] = button;
        }
    }
}

void GraphPage::buildTestDynamic()
{
    QGridLayout* sine = group(QStringLiteral("grTestDynamicSin"));
    QGridLayout* meanders = group(QStringLiteral("grTestDynamic"));
    if (sine == nullptr || meanders == nullptr) {
        return;
    }
    // The default values are only the starting values of the buttons.
    const TestDynamicParameters defaults;
    std::vector<QLabel*> captions;
    // kTestDynamicButtons and kRowCaptions are both indexed by k, so each needs at least Count
    // entries in the order of TestDynamicParameters.
    for (int k = 0; k < TestDynamicParameters::Count; ++k) {
        const TestDynamicButtonSpec& b = kTestDynamicButtons[k];
        ParameterSpec look;
        look.caption = tr(b.label);
        // The caption is hidden on the button itself because a separate, wrapped label shows it
        // beside the button.
        look.showCaption = false;
        look.initial = double(defaults.values[std::size_t(k)]);
        look.decimals = b.decimals;
        look.minimum = b.minimum;
        look.maximum = b.maximum;
        look.style = ButtonStyle::plain();
        look.widthFactor = 1.2;
        look.heightFactor = 0.5;
        look.objectName = QString::fromLatin1(b.objectName);
        cParameter* parameter = makeParameter(look);
        connect(parameter, &cParameter::changed_valueD, window(), &MainWindow::iTestDynamic_change);
        pages().testDynamic[std::size_t(k)] = parameter;

        auto* caption = new QLabel(tr(kRowCaptions[k]));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setWordWrap(true);
        caption->setFixedWidth(unitSize(1.8));
        captions.push_back(caption);
        // Sine rows on the left group; the meanders in two columns on the right, the rate and
        // the start button below them.
        if (k < 3) {
            sine->addWidget(caption, k, 0);
            sine->addLayout(parameter, k, 1);
        } else {
            // Meander placement by k: 3 gives row 0, column 0; 4 gives row 0, column 2; 5 gives
            // row 1, column 0; 6 gives row 1, column 2. Rate 7 goes to row 2, column 0, which
            // leaves columns 2–3 of row 2 for the start button.
            const int row = k == 7 ? 2 : (k - 3) / 2;
            const int column = k == 7 ? 0 : ((k - 3) % 2) * 2;
            meanders->addWidget(caption, row, column);
            meanders->addLayout(parameter, row, column + 1);
        }
    }
    // The captions are fitted to their fixed width less 8 pixels, leaving a margin inside the
    // label.
    fitCaptions(captions, unitSize(1.8) - 8);

    m_testDynamicButton = new QPushButton(tr("TestDynamic"));
    m_testDynamicButton->setObjectName(QStringLiteral("btnTestDynamic"));
    m_testDynamicButton->setStyleSheet(ButtonStyle::neutral());
    m_testDynamicButton->setFixedSize(unitSize(2.2), unitSize(0.6));
    fitOneLineButtonFont(m_testDynamicButton, 20);
    connect(m_testDynamicButton, &QPushButton::clicked, window(),
            &MainWindow::iBtnTestDynamic_click);
    meanders->addWidget(m_testDynamicButton, 2, 2, 1, 2, Qt::AlignCenter);
}

QPushButton* GraphPage::taskButton(int column, int button) const
{
    // Out-of-range indexes return null instead of reading past the arrays.
    if (column < 0 || column >= kColumns || button < 0 || button >= 3) {
        return nullptr;
    }
    return m_taskButtons[std::size_t(column)][std::size_t(button)];
}

double GraphPage::taskMemory(int column) const
{
    // An out-of-range column reads as 0.0.
    return column >= 0 && column < kColumns ? m_taskMemory[std::size_t(column)] : 0.0;
}

void GraphPage::slot_DrawGraphic()
{
    if (m_response == nullptr) {
        return;
    }
    // The sample rate sets the time scale of the drawing. It comes from the Period Of Samples
    // button, or from its default when that button was never built.
    const cParameter* rateButton =
        pages().testDynamic[std::size_t(TestDynamicParameters::PeriodOfSamples)];
    const double rate =
        rateButton != nullptr
            ? rateButton->value()
            : double(TestDynamicParameters().values[TestDynamicParameters::PeriodOfSamples]);
    // draw returns how many samples it left out; only a non-zero count is reported.
    const int dropped =
        m_response->draw(data()->responseChannel1.data(), data()->responseChannel2.data(),
                         cGlobalData::kResponseSamples, rate);
    if (dropped > 0) {
        const QString text =
            tr("Response: %1 samples are not numbers and are not drawn").arg(dropped);
        data()->showStatus(text);
        data()->printLog(text, QStringLiteral("W"));
    }
}

void GraphPage::iBtnTestDynamic_click()
{
    // With no selected client nothing is sent, and the click has no visible effect.
    FClient* client = data()->selectedClient();
    if (client == nullptr) {
        return;
    }
    const TestDynamicParameters defaults;
    steptests::TestDynamicValues values{};
    for (int k = 0; k < TestDynamicParameters::Count; ++k) {
        const cParameter* button = pages().testDynamic[std::size_t(k)];
        // A button that was never built contributes its default value, so the command always
        // carries a full set of values.
        values[std::size_t(k)] =
            button != nullptr ? button->value() : double(defaults.values[std::size_t(k)]);
    }
    // The Graph tab's answers carry blocks, not the stroke: opened straight on this tab, the
    // shared stroke has never been taken, so take it from the active channel now.
    float stroke = data()->strokePlus;
    // The negated test also catches 0, negative values and NaN, which a plain `stroke <= 0` would
    // let through.
    if (!(stroke > 0)) {
        builders::activeChannelStroke(data(), &stroke);
    }
    // The command is built from the panel values together with the stroke.
    const TestDynamicCommand command = steptests::testDynamicCommand(values, double(stroke));
    std::array<quint8, kTestDynamicCommandSize> buffer{};
    command.encode(buffer.data(), buffer.size());
    client->send_CMD_TEST_DYNAMIC(buffer.data());
}

void GraphPage::iBtnZozideDOSTask_click()
{
    // The clicked button is found by comparing sender() with all nine stored buttons; the row c
    // and index b of the match select the task field and the step kind.
    const QObject* clicked = sender();
    for (int c = 0; c < kColumns; ++c) {
        for (int b = 0; b < 3; ++b) {
            // A call without a sender, or from an unknown object, matches no button and changes
            // nothing.
            if (clicked == nullptr || m_taskButtons[std::size_t(c)][std::size_t(b)] != clicked) {
                continue;
            }
            cParameter* task = pages().task[std::size_t(c)];
            if (task == nullptr) {
                return;
            }
            const auto button = static_cast<steptests::TaskButton>(b);
            // taskStep gets the button kind, the current TASK value and this column's memory,
            // which it may update through the pointer. Its result becomes the new TASK value.
            task->setValue(
                steptests::taskStep(button, task->value(), &m_taskMemory[std::size_t(c)]));
            return;
        }
    }
}

void GraphPage::exportGraph()
{
    if (m_response == nullptr || !m_response->hasData()) {
        data()->showStatus(tr("No graph to export yet"));
        return;
    }
    const QString name = graphexport::withSuffix(window()->askExportFileName(
        tr("Export Response Graph"), QStringLiteral("graphs/response.csv")));
    if (name.isEmpty()) {
        return;
    }
    if (graphexport::save(m_response->plot(), m_response->csv(), name)) {
        data()->showStatus(tr("Graph saved: %1").arg(name));
    } else {
        data()->showStatus(tr("Graph not saved: %1").arg(name));
        data()->printLog(tr("Graph not saved: %1").arg(name), QStringLiteral("W"));
    }
}

// --- MainWindow forwards -----------------------------------------------------------------------

void MainWindow::slot_DrawGraphic()
{
    if (m_graphPage != nullptr) {
        m_graphPage->slot_DrawGraphic();
    }
}

void MainWindow::iBtnTestDynamic_click()
{
    if (m_graphPage != nullptr) {
        m_graphPage->iBtnTestDynamic_click();
    }
}

QString MainWindow::askExportFileName(const QString& caption, const QString& startPath)
{
    // Both graph exports use one save dialog mode and the file filter from graphexport.
    return askFileName(FileDialogMode::Save, caption, startPath, graphexport::fileFilter());
}
