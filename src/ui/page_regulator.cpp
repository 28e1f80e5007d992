/*
 * Builds the regulator settings, with two groups per channel: "PID" with Kp, Ku, Ku % and Kd, and
 * "ENGINE" with Kus, Aos, aos, Ask and Ausk. It also builds a motor-imitation switch. Each field
 * is bound to its float in LocalSettings and registered in PageWidgets. Confirming any field first
 * copies every shown coefficient into LocalSettings, and then the binding saves. The switch
 * reaches motorImitationChanged through the main window. That method stores 1 or 0 in
 * graphCoefEng, disables the PID task groups while imitation is on, and saves the settings file.
 */
#include "ui/page_regulator.h"

#include "app/globaldata.h"
#include "app/pagewidgets.h"
#include "ui/mainwindow.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"
#include "widgets/styles.h"

#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// Both arrays are indexed by channel, so they need an entry for every channel below kChannels.
const char* const kPidGroups[] = {"grGraph", "grGraph_2", "grGraph_3"};
const char* const kEngineGroups[] = {"grGraph_4", "grGraph_5", "grGraph_6"};

} // namespace

RegulatorPage::RegulatorPage(MainWindow* window)
    : SettingsPage(window)
{
}

void RegulatorPage::build()
{
    for (int c = 0; c < kChannels; ++c) {
        buildChannel(c, false);
        buildChannel(c, true);
    }
    // Motor imitation ("ENGINE" tab).
    if (QGridLayout* grid = group(QStringLiteral("grGraphSw"))) {
        auto* imitation = new cSwitcher(tr("Включить"), tr("имитацию мотора"));
        imitation->setButtonSize(unitSize(1.0), unitSize(1.0));
        imitation->button()->setIcon(QIcon(QStringLiteral(":resource/images/switch.png")));
        imitation->button()->setIconSize(QSize(unitSize(0.8), unitSize(0.8)));
        imitation->button()->setObjectName(QStringLiteral("swGraphCoefEng"));
        imitation->setTitleFontSize(11);
        imitation->setSubtitleFontSize(9);
        // The switch starts on whenever the stored graphCoefEng is non-zero.
        imitation->changeStatus(data()->localSettings.graphCoefEng != 0.0f);
        connect(imitation, &cSwitcher::click_button, window(), &MainWindow::iSwGraphCoefEng_click);
        grid->addLayout(imitation, 0, 0, Qt::AlignCenter);
        // The stretch row below keeps the switch at the top of its group.
        grid->setRowStretch(1, 1);
        pages().motorImitation = imitation;
    }
}

void RegulatorPage::buildChannel(int channel, bool engine)
{
    QGridLayout* grid =
        group(QString::fromLatin1(engine ? kEngineGroups[channel] : kPidGroups[channel]));
    if (grid == nullptr) {
        return;
    }
    LocalSettings& local = data()->localSettings;
    PageWidgets& p = pages();
    const auto c = size_t(channel);
    if (!engine) {
        // The channel's "PID" group is its regulator frame: the "OC" switches of the "Modes"
        // tab enable only the frame of the highest channel whose feedback is on.
        p.graphFrames[c] = grid->parentWidget();
    }

    // One row ties a caption, range, decimals and style to the float in LocalSettings that stores
    // it and to the PageWidgets slot that exposes it.
    struct Row {
        const char* label;
        const char* name;
        double minimum;
        double maximum;
        int decimals;
        QString style;
        float* field;
        cParameter** widget;
    };
    std::vector<Row> rows;
    if (!engine) {
        rows = {
            {QT_TR_NOOP("Kp"), "parKp", 0, 100000, 3, ButtonStyle::position(), &local.kp[c],
             &p.kp[c]},
            {QT_TR_NOOP("Ku"), "parKu", 0, 100000, 7, ButtonStyle::position(), &local.ku[c],
             &p.ku[c]},
            {QT_TR_NOOP("Ku %"), "parKuPercent", 0, 100, 0, ButtonStyle::coefficient(),
             &local.kuPercent[c], &p.kuPercent[c]},
            {QT_TR_NOOP("Kd"), "parKd", 0, 100000, 5, ButtonStyle::position(), &local.kd[c],
             &p.kd[c]},
        };
    } else {
        rows = {
            {QT_TR_NOOP("Kus"), "parKus", 0, 100000, 0, ButtonStyle::position(), &local.kus[c],
             &p.kus[c]},
            {QT_TR_NOOP("Aos"), "parAos", 0, 10000, 0, ButtonStyle::adcCode(), &local.aos[c],
             &p.aos[c]},
            {QT_TR_NOOP("aos"), "parAosSmall", 0, 3, 2, ButtonStyle::adcCode(), &local.aosSmall[c],
             &p.aosSmall[c]},
            {QT_TR_NOOP("Ask"), "parAsk", 0, 20, 1, ButtonStyle::zeroCodeAndTime(), &local.ask[c],
             &p.ask[c]},
            {QT_TR_NOOP("Ausk"), "parAusk", 0, 1, 6, ButtonStyle::coefficient(), &local.ausk[c],
             &p.ausk[c]},
        };
    }

    auto* title = new QLabel(tr("Border") + QLatin1Char(' ') + QString::number(channel + 1));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    grid->addWidget(title, 0, 0);
    int row = 1;
    for (const Row& r : rows) {
        ParameterSpec look;
        look.caption = tr(r.label);
        look.decimals = r.decimals;
        look.style = r.style;
        look.minimum = r.minimum;
        look.maximum = r.maximum;
        look.widthFactor = engine ? 1.5 : 1.7;
        look.heightFactor = 0.65;
        // For example, Kp on the second channel (channel 1) is named "parKp_2".
        look.objectName = QStringLiteral("%1_%2").arg(QLatin1String(r.name)).arg(channel + 1);
        cParameter* parameter = makeParameter(look);
        // Connected before the binding, so that a confirmed value first brings every
        // coefficient field in line with its button and the binding then saves once.
        connect(parameter, &cParameter::changed_valueD, this,
                [this](double*) { copyShownCoefficients(); });
        bindToLocal(parameter, r.field);
        // Each channel adds four PID and five ENGINE entries, and all of them are rewritten by
        // copyShownCoefficients.
        m_coefficients.push_back({parameter, r.field});
        *r.widget = parameter;
        grid->addLayout(parameter, row++, 0, Qt::AlignHCenter);
    }
    grid->setRowStretch(row, 1);
}

// Every registered field is copied, not only the one that changed, so LocalSettings matches all
// the shown buttons before the save.
void RegulatorPage::copyShownCoefficients()
{
    for (const Coefficient& coefficient : m_coefficients) {
        *coefficient.field = float(coefficient.parameter->value());
    }
}

// The stored value is exactly 1.0 or 0.0. Task groups that are null are skipped.
void RegulatorPage::motorImitationChanged(bool on)
{
    data()->localSettings.graphCoefEng = on ? 1.0f : 0.0f;
    for (QWidget* taskGroup : pages().pidTaskGroups) {
        if (taskGroup != nullptr) {
            taskGroup->setEnabled(!on);
        }
    }
    saveLocalSettings();
}

// --- MainWindow forwards ------------------------------------------------------------------------

void MainWindow::iParZozideBC_click(double* value)
{
    // The confirmed value is not used; the page stores every value it shows.
    Q_UNUSED(value)
    if (m_regulatorPage != nullptr) {
        m_regulatorPage->storeShownValues();
    }
}

// Calls with a null sender or before the page exists are ignored.
void MainWindow::iSwGraphCoefEng_click(cSwitcher* sender)
{
    if (m_regulatorPage != nullptr && sender != nullptr) {
        m_regulatorPage->motorImitationChanged(sender->status());
    }
}
