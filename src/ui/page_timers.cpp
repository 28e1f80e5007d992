/*
 * Lays out the timer table inside the window's existing `grSysTimers` grid and stores every widget
 * it creates in the shared PageWidgets, where the record and copy code reads and fills them.
 * build() writes three header rows, then gives each timer two grid rows starting at
 * kFirstTimerRow. A timer's four values span both of its rows on the left, and each channel gets a
 * three-column block to the right. Two local lambdas make the number buttons and the switches with
 * one common look, so every cell of the table matches.
 */
#include "ui/page_timers.h"

#include "app/globaldata.h"
#include "app/pagewidgets.h"
#include "ui/mainwindow.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"
#include "widgets/styles.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// Columns: the timer's four values, then per channel a block of three columns. A timer takes
/// two grid rows: "Name" and "Polar" above, "Pulse", "Delay" and "En" below; the two header
/// rows name the columns in the same order.
constexpr int kTimerColumns = 4;
constexpr int kChannelColumns = 3;
// Rows 0 to 2 hold the headers, so timer t starts at row 3 + 2t: with five timers the last one
// occupies rows 11 and 12.
constexpr int kFirstTimerRow = 3;

/// Sizes in base units: wide enough for "65535" in a readable font, the whole table within the
/// "System" tab beside the right-hand column at 1280x800.
constexpr double kValueWidth = 0.84;
constexpr double kRowHeight = 0.46;
constexpr int kHeaderPointSize = 8;
constexpr int kNamePointSize = 9;

// First grid column of a channel's block: channel 2 starts at 4 + 2 * 3 = 10, so its name spans
// columns 10 and 11 and its Polar and En switches sit in column 12.
int channelColumn(int channel)
{
    return kTimerColumns + channel * kChannelColumns;
}

// Header text in the table's small font; bold is used for the frequency and channel titles that
// span several columns.
QLabel* headerLabel(const QString& text, bool bold)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(kHeaderPointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

/// The page line-edit look of the network page.
const char* const kLineEditStyle =
    "QLineEdit   {color: black; border-radius: 2px; padding: 0 2px; background: rgb(240, 240, "
    "230);  selection-background-color: darkgray;}         QLineEdit:disabled   {color: "
    "darkgray;}";

} // namespace

TimersPage::TimersPage(MainWindow* window)
    : SettingsPage(window)
{
}

void TimersPage::build()
{
    // Nothing is built when the window has no layout of that name.
    QGridLayout* grid = group(QStringLiteral("grSysTimers"));
    if (grid == nullptr) {
        return;
    }
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    const int rowHeight = unitSize(kRowHeight);
    const int valueWidth = unitSize(kValueWidth);
    // The switches are square and as tall as a row.
    const int switchSize = unitSize(kRowHeight);

    grid->addWidget(headerLabel(tr("Frequency"), true), 0, 0, 1, kTimerColumns);
    // The four timer headers span rows 1 and 2, as the timer values below span both of a timer's
    // rows.
    grid->addWidget(headerLabel(tr("Order"), false), 1, 0, 2, 1);
    grid->addWidget(headerLabel(tr("Prescaler"), false), 1, 1, 2, 1);
    grid->addWidget(headerLabel(tr("Div"), false), 1, 2, 2, 1);
    grid->addWidget(headerLabel(tr("Period"), false), 1, 3, 2, 1);
    for (int c = 0; c < kChannels; ++c) {
        const int column = channelColumn(c);
        grid->addWidget(headerLabel(tr("Channel ") + QString::number(c + 1), true), 0, column, 1,
                        kChannelColumns);
        grid->addWidget(headerLabel(tr("Name"), false), 1, column, 1, 2);
        grid->addWidget(headerLabel(tr("Polar"), false), 1, column + 2);
        grid->addWidget(headerLabel(tr("Pulse"), false), 2, column);
        grid->addWidget(headerLabel(tr("Delay"), false), 2, column + 1);
        grid->addWidget(headerLabel(tr("En"), false), 2, column + 2);
    }

    // Builds one integer button with its caption hidden and the range 0..maximum, so a value the
    // record field cannot hold is refused on entry.
    const auto parameter = [&](const QString& caption, double maximum, const QString& name) {
        ParameterSpec look;
        look.caption = caption;
        look.showCaption = false;
        look.decimals = 0;
        look.style = ButtonStyle::adcCode();
        look.minimum = 0;
        look.maximum = maximum;
        look.widthFactor = kValueWidth;
        look.heightFactor = kRowHeight;
        look.objectName = name;
        return makeParameter(look);
    };
    // Strips the switch down to its button: title and subtitle are hidden when present and margins
    // and spacing are zero, so it fits a single row cell; the icon is 6 px smaller than the
    // button, 3 px on each side.
    const auto switcher = [&](const QString& name) {
        auto* sw = new cSwitcher(QString(), QString());
        sw->setButtonSize(switchSize, switchSize);
        sw->button()->setIcon(QIcon(QStringLiteral(":resource/images/switch.png")));
        sw->button()->setIconSize(QSize(switchSize - 6, switchSize - 6));
        sw->button()->setObjectName(name);
        if (sw->titleLabel() != nullptr) {
            sw->titleLabel()->hide();
        }
        if (sw->subtitleLabel() != nullptr) {
            sw->subtitleLabel()->hide();
        }
        sw->setContentsMargins(0, 0, 0, 0);
        sw->setSpacing(0);
        return sw;
    };

    PageWidgets& p = pages();
    for (int t = 0; t < kTimers; ++t) {
        const auto ti = size_t(t);
        const int top = kFirstTimerRow + 2 * t;
        // Object names carry the indexes, for example parTimerPrescaler_2 for timer 2 and
        // swTimerEn_2_3 for channel 3 of that timer.
        const QString timerSuffix = QStringLiteral("_%1").arg(t);
        // A sunken rule across all 16 columns separates each timer from the one above; it shares
        // the timer's first row, pinned to its top.
        if (t > 0) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setFixedHeight(2);
            grid->addWidget(line, top, 0, 1, kTimerColumns + kChannels * kChannelColumns,
                            Qt::AlignTop);
        }
        p.timerStartOrder[ti] =
            parameter(tr("Start Order"), 4, QStringLiteral("parTimerStartOrder") + timerSuffix);
        p.timerPrescaler[ti] =
            parameter(tr("Prescaler"), 65535, QStringLiteral("parTimerPrescaler") + timerSuffix);
        p.timerClockDivision[ti] = parameter(tr("Clock Division"), 2,
                                             QStringLiteral("parTimerClockDivision") + timerSuffix);
        p.timerPeriod[ti] =
            parameter(tr("Period"), 65535, QStringLiteral("parTimerPeriod") + timerSuffix);
        grid->addLayout(p.timerStartOrder[ti], top, 0, 2, 1, Qt::AlignCenter);
        grid->addLayout(p.timerPrescaler[ti], top, 1, 2, 1, Qt::AlignCenter);
        grid->addLayout(p.timerClockDivision[ti], top, 2, 2, 1, Qt::AlignCenter);
        grid->addLayout(p.timerPeriod[ti], top, 3, 2, 1, Qt::AlignCenter);

        for (int c = 0; c < kChannels; ++c) {
            const auto ci = size_t(c);
            const int column = channelColumn(c);
            const QString suffix = QStringLiteral("_%1_%2").arg(t).arg(c);

            auto* name = new QLineEdit;
            name->setObjectName(QStringLiteral("edTimerName") + suffix);
            name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            name->setStyleSheet(QString::fromLatin1(kLineEditStyle));
            QFont small = name->font();
            small.setPointSize(kNamePointSize);
            name->setFont(small);
            // Width of two value columns plus the gap between them, so the name lines up over
            // Pulse and Delay below; with 60 px columns and the spacing of 2 that is 122 px.
            name->setFixedSize(2 * valueWidth + grid->horizontalSpacing(), rowHeight);
            grid->addWidget(name, top, column, 1, 2);
            p.channelName[ti][ci] = name;

            p.channelPolar[ti][ci] = switcher(QStringLiteral("swTimerPolar") + suffix);
            grid->addLayout(p.channelPolar[ti][ci], top, column + 2, Qt::AlignCenter);

            p.channelPulse[ti][ci] =
                parameter(tr("Pulse"), 65535, QStringLiteral("parTimerPulse") + suffix);
            p.channelDelay[ti][ci] =
                parameter(tr("Delay"), 65535, QStringLiteral("parTimerDelay") + suffix);
            grid->addLayout(p.channelPulse[ti][ci], top + 1, column, Qt::AlignCenter);
            grid->addLayout(p.channelDelay[ti][ci], top + 1, column + 1, Qt::AlignCenter);

            p.channelEn[ti][ci] = switcher(QStringLiteral("swTimerEn") + suffix);
            grid->addLayout(p.channelEn[ti][ci], top + 1, column + 2, Qt::AlignCenter);
        }
    }
    // The row after the last timer absorbs spare height so the table stays packed at the top.
    grid->setRowStretch(kFirstTimerRow + 2 * kTimers, 1);
}
