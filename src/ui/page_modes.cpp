// The "Modes" tab: feedback sensor setup and calibration.

#include "ui/page_modes.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "link/builders.h"
#include "link/fclient.h"
#include "link/records.h"
#include "ui/mainwindow.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/popupa.h"
#include "widgets/styles.h"

#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Geometry in base units.
constexpr double kTableParameterWidth = 1.1;
/// The positions in mm take two decimals ("1000.00"): wider, so that they share the codes' font.
constexpr double kPositionWidth = 1.4;
// Height of every row of the calibration table: its parameters, small buttons, read-outs and
// switches.
constexpr double kRowHeight = 0.7;
// Width of the ">", "-" and "+" buttons of the zero columns.
constexpr double kSmallButtonWidth = 0.45;
constexpr double kReadoutWidth = 1.0;
constexpr double kSwitchSize = 0.7;
// The panel width also sets each slider's minimum width in makeSlider, so a slider is as wide as
// the tile above it.
constexpr double kTilePanelWidth = 2.1;
/// The tiles are wider than the other pages' for the Russian captions.
const TileSize kTileSize{kTilePanelWidth, 1.3, 1.9, 0.6};
// The picture's height is two thirds of this width, 2.3 × 2/3 ≈ 1.53 units, which matches the 3:2
// pictures.
constexpr double kSchemeWidth = 2.3;
/// Spacing and margins of the calibration table and the picture frame, pixels: the table is
/// the widest thing of the tab.
constexpr int kTableSpacing = 3;
constexpr int kTableMargin = 6;

// Font margins for fitButtonFont: 10 for the small table buttons, and 20 (below) when a captured
// zero code refits its button.
constexpr int kSmallButtonMargin = 10;
constexpr int kZeroFontMargin = 20;

// Slider ranges.
constexpr int kOffsetMaximum = 5250;
// The amplify sliders span 0..255, so each value fits one byte of the shared CMD_RESISTOR level.
constexpr int kAmplifyMaximum = 255;
// The emulation slider runs symmetrically, from -2624 to +2624.
constexpr int kEmulateLimit = 2624;

// Table columns.
enum Column {
    // Grid columns of the calibration table, numbered from 0. The capture, the zero code and its
    // two step buttons take columns 3..6 under one "ADC 0" header, and the four read-outs start at
    // ColumnTask.
    ColumnRow,
    ColumnMmMinus,
    ColumnAdcMinus,
    ColumnZeroCapture,
    ColumnNolAdc,
    ColumnZeroMinus,
    ColumnZeroPlus,
    ColumnAdcPlus,
    ColumnMmPlus,
    ColumnKos,
    ColumnTask,
    ColumnDos,
    ColumnError,
    ColumnPid,
    ColumnFeedback
};

/// A level truncated towards zero into [low, high]; anything not finite gives `low` (a stored
/// value may be anything, and a plain cast of it would be undefined).
int truncatedLevel(float value, int low, int high)
{
    // Example with bounds 0..255: 300.9 gives 255, 12.9 gives 12, -3.7 truncates to -3 and is
    // clamped to 0, and NaN gives 0.
    if (!std::isfinite(value)) {
        return low;
    }
    return int(std::clamp(std::trunc(double(value)), double(low), double(high)));
}

// Centred header used for the table's column titles and row numbers.
QLabel* headerLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Only hands the window to SettingsPage. The widgets come from build().
ModesPage::ModesPage(MainWindow* window)
    : SettingsPage(window)
{
}

// The order matters: buildTable creates the feedback switches and the picture label that
// showScheme reads last, and buildFrontEnd creates the DOS tiles that liveCode reads.
void ModesPage::build()
{
    // The table spans the first two columns of the tab, the front end takes the first: the
    // table's extra width belongs to the second column, or the front end would claim it and
    // push the tab past the window.
    if (auto* tab = window()->findChild<QWidget*>(QStringLiteral("tabDosCalibr"))) {
        if (auto* grid = qobject_cast<QGridLayout*>(tab->layout())) {
            // Column 1 of the tab's grid takes the extra width.
            grid->setColumnStretch(1, 1);
        }
    }
    buildTable();
    buildFrontEnd();
    buildEmulation();
    showScheme();
}

// --- building ----------------------------------------------------------------------------------

cParameter* ModesPage::tableParameter(const ParameterSpec& look, float* field)
{
    // Makes the widget from its look and binds it to its LocalSettings field.
    cParameter* parameter = makeParameter(look);
    bindToLocal(parameter, field);
    // The table stores as a whole, after the point capture, which may refuse and then store
    // nothing: the binding's own store on confirmation gives way to storeTable().
    disconnect(parameter, &cParameter::changed_valueD, this, nullptr);
    // The disconnect above removes every connection from changed_valueD to this page, so it has to
    // come after bindToLocal. This lambda then becomes the page's only handler, and it passes the
    // edited parameter to storeTable.
    connect(parameter, &cParameter::changed_valueD, this,
            [this, parameter](double*) { storeTable(parameter); });
    return parameter;
}

QPushButton* ModesPage::smallButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setStyleSheet(ButtonStyle::neutral());
    // Fixed size, so the font is fitted to a known box.
    button->setFixedSize(unitSize(kSmallButtonWidth), unitSize(kRowHeight));
    fitButtonFont(button, kSmallButtonMargin);
    return button;
}

void ModesPage::buildTable()
{
    // Without the group nothing is built, and the table members stay null.
    QGridLayout* grid = group(QStringLiteral("grDOSCalibr"));
    if (grid == nullptr) {
        return;
    }
    LocalSettings& local = data()->localSettings;
    PageWidgets& p = pages();

    grid->setHorizontalSpacing(kTableSpacing);
    grid->setContentsMargins(kTableMargin, kTableMargin, kTableMargin, kTableMargin);
    // Row 0 holds the headers, and the data rows start at row 1.
    grid->addWidget(headerLabel(tr("DOS N")), 0, ColumnRow);
    grid->addWidget(headerLabel(tr("MM -")), 0, ColumnMmMinus);
    grid->addWidget(headerLabel(tr("ADC -")), 0, ColumnAdcMinus);
    // The header spans four columns: the capture, the zero code and the two step buttons.
    grid->addWidget(headerLabel(tr("ADC 0")), 0, ColumnZeroCapture, 1, 4);
    grid->addWidget(headerLabel(tr("ADC +")), 0, ColumnAdcPlus);
    grid->addWidget(headerLabel(tr("MM +")), 0, ColumnMmPlus);
    grid->addWidget(headerLabel(tr("Kos")), 0, ColumnKos);
    grid->addWidget(headerLabel(tr("Task")), 0, ColumnTask);
    grid->addWidget(headerLabel(tr("Dos")), 0, ColumnDos);
    grid->addWidget(headerLabel(tr("Error")), 0, ColumnError);
    grid->addWidget(headerLabel(tr("PID")), 0, ColumnPid);
    grid->addWidget(headerLabel(tr("OC")), 0, ColumnFeedback);

    // Each of the kRows rows sits at grid row i + 1. The suffix "_1", "_2" and so on makes every
    // object name unique per row.
    for (int i = 0; i < kRows; ++i) {
        const auto n = size_t(i);
        const int row = i + 1;
        const QString suffix = QStringLiteral("_%1").arg(row);
        grid->addWidget(headerLabel(QString::number(row)), row, ColumnRow);

        // The minimum is always 0. Two-decimal positions get the wider 1.4 width and the rest get
        // 1.1, so "MM -" is 1.4 wide and "Kos" (three decimals) is 1.1.
        const auto look = [&](const QString& caption, int decimals, const QString& style,
                              double maximum, const char* name) {
            ParameterSpec s;
            s.caption = caption;
            s.showCaption = false;
            s.decimals = decimals;
            s.style = style;
            s.minimum = 0;
            s.maximum = maximum;
            s.widthFactor = decimals == 2 ? kPositionWidth : kTableParameterWidth;
            s.heightFactor = kRowHeight;
            s.objectName = QString::fromLatin1(name) + suffix;
            return s;
        };
        // Every value goes through tableParameter, so confirming it runs storeTable. The ADC
        // columns bind to the first entry of their row's inner array.
        m_mmMinus[n] = tableParameter(
            look(tr("MM -"), 2, ButtonStyle::position(), 1000, "parDosMmMinus"), &local.mmMinus[i]);
        m_adcMinus[n] =
            tableParameter(look(tr("ADC -"), 0, ButtonStyle::adcCode(), 4095, "parDosAdcMinus"),
                           &local.adcMinus[i][0]);
        m_nolAdc[n] = tableParameter(
            look(tr("NOL ADC -"), 0, ButtonStyle::zeroCodeAndTime(), 4095, "parDosNolAdc"),
            &local.nolAdc[i]);
        m_adcPlus[n] =
            tableParameter(look(tr("ADC +"), 0, ButtonStyle::adcCode(), 4095, "parDosAdcPlus"),
                           &local.adcPlus[i][0]);
        m_mmPlus[n] = tableParameter(
            look(tr("MM +"), 2, ButtonStyle::position(), 1000, "parDosMmPlus"), &local.mmPlus[i]);
        m_kos[n] = tableParameter(look(tr("Kos"), 3, ButtonStyle::coefficient(), 10, "parDosKos"),
                                  &local.kos[i]);

        // The lambdas capture the row index i, so each button acts on its own row.
        m_zeroCapture[n] =
            smallButton(QStringLiteral(">"), QStringLiteral("btnDosNolCapture") + suffix);
        m_zeroMinus[n] =
            smallButton(QStringLiteral("-"), QStringLiteral("btnDosNolMinus") + suffix);
        m_zeroPlus[n] = smallButton(QStringLiteral("+"), QStringLiteral("btnDosNolPlus") + suffix);
        connect(m_zeroCapture[n], &QPushButton::clicked, this, [this, i] { captureZero(i); });
        connect(m_zeroMinus[n], &QPushButton::clicked, this, [this, i] { stepZero(i, -1); });
        connect(m_zeroPlus[n], &QPushButton::clicked, this, [this, i] { stepZero(i, +1); });

        grid->addLayout(m_mmMinus[n], row, ColumnMmMinus, Qt::AlignCenter);
        grid->addLayout(m_adcMinus[n], row, ColumnAdcMinus, Qt::AlignCenter);
        grid->addWidget(m_zeroCapture[n], row, ColumnZeroCapture, Qt::AlignCenter);
        grid->addLayout(m_nolAdc[n], row, ColumnNolAdc, Qt::AlignCenter);
        grid->addWidget(m_zeroMinus[n], row, ColumnZeroMinus, Qt::AlignCenter);
        grid->addWidget(m_zeroPlus[n], row, ColumnZeroPlus, Qt::AlignCenter);
        grid->addLayout(m_adcPlus[n], row, ColumnAdcPlus, Qt::AlignCenter);
        grid->addLayout(m_mmPlus[n], row, ColumnMmPlus, Qt::AlignCenter);
        grid->addLayout(m_kos[n], row, ColumnKos, Qt::AlignCenter);

        // Read-outs, filled by the measurement poll while the row's "OC" is on.
        const char* readoutNames[] = {"btnDosTask", "btnDosPosition", "btnDosError", "btnDosPid"};
        // Four plain buttons in the Task, Dos, Error and PID columns (ColumnTask + k). The page
        // keeps no member for them; they are recorded only in the shared table below.
        std::array<QPushButton*, 4> readouts{};
        for (size_t k = 0; k < readouts.size(); ++k) {
            auto* readout = new QPushButton(QStringLiteral("-"));
            readout->setObjectName(QString::fromLatin1(readoutNames[k]) + suffix);
            readout->setStyleSheet(ButtonStyle::plain());
            readout->setFixedSize(unitSize(kReadoutWidth), unitSize(kRowHeight));
            grid->addWidget(readout, row, ColumnTask + int(k), Qt::AlignCenter);
            readouts[k] = readout;
        }

        // The row's feedback switch, shown as an icon button.
        auto* feedback = new cSwitcher(QString(), QString(), true, false, false);
        feedback->setButtonSize(unitSize(kSwitchSize), unitSize(kSwitchSize));
        feedback->button()->setIcon(QIcon(QStringLiteral(":resource/images/switch.png")));
        feedback->button()->setIconSize(
            QSize(unitSize(kSwitchSize - 0.15), unitSize(kSwitchSize - 0.15)));
        feedback->button()->setObjectName(QStringLiteral("swDosBackConnection") + suffix);
        // A click redraws the wiring picture and updates the graph frames through
        // feedbackSwitched.
        connect(feedback, &cSwitcher::click_button, this,
                [this](cSwitcher*) { feedbackSwitched(); });
        // The state change itself needs nothing: the picture follows the click.
        grid->addLayout(feedback, row, ColumnFeedback, Qt::AlignCenter);
        m_feedback[n] = feedback;

        // Records the row's widgets in the shared PageWidgets, through which the read-outs and
        // other code reach the table.
        p.mmMinus[n] = m_mmMinus[n];
        p.adcMinus[n] = m_adcMinus[n];
        p.nolAdc[n] = m_nolAdc[n];
        p.adcPlus[n] = m_adcPlus[n];
        p.mmPlus[n] = m_mmPlus[n];
        p.kos[n] = m_kos[n];
        p.readoutTask[n] = readouts[0];
        p.readoutDos[n] = readouts[1];
        p.readoutError[n] = readouts[2];
        p.readoutPid[n] = readouts[3];
        p.feedbackOn[n] = feedback;
    }
    // The row after the last data row takes the spare height.
    grid->setRowStretch(kRows + 1, 1);
    // Spare width goes to the right of the table, not between its buttons.
    grid->setColumnStretch(ColumnFeedback + 1, 1);

    // The wiring picture beside the table, scaled into a fixed box (the pictures are 3:2).
    if (auto* scheme = window()->findChild<QVBoxLayout*>(QStringLiteral("vlScheme"))) {
        // The picture is made only when the window has the vlScheme layout; otherwise m_scheme
        // keeps its initial value.
        m_scheme = new QLabel;
        m_scheme->setObjectName(QStringLiteral("lbScheme"));
        m_scheme->setAlignment(Qt::AlignCenter);
        m_scheme->setWordWrap(true);
        m_scheme->setScaledContents(true);
        // Scaled contents stretch the pixmap to this fixed box.
        m_scheme->setFixedSize(unitSize(kSchemeWidth), unitSize(kSchemeWidth * 2.0 / 3.0));
        scheme->setContentsMargins(kTableMargin, kTableMargin, kTableMargin, kTableMargin);
        scheme->addWidget(m_scheme, 0, Qt::AlignCenter);
        p.schemeLabel = m_scheme;
    }
}

QSlider* ModesPage::makeSlider(int minimum, int maximum, int start, const QString& objectName)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(objectName);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setMinimumWidth(unitSize(kTilePanelWidth));
    // The start position is set before any connection: nothing is sent for it.
    slider->setValue(start);
    // Connected after setValue, so the start position sends nothing. The lambda passes the slider,
    // so one handler serves all four sliders.
    connect(slider, &QSlider::valueChanged, this,
            [this, slider](int value) { sliderChanged(slider, value); });
    return slider;
}

void ModesPage::buildFrontEnd()
{
    // Without the group, no tiles or sliders exist for the sliders to update.
    QGridLayout* grid = group(QStringLiteral("grDOSsetup"));
    if (grid == nullptr) {
        return;
    }
    const LocalSettings& local = data()->localSettings;
    PageWidgets& p = pages();

    m_tileDos0 = makeTile(tr("DOS 0 ADC"), QStringLiteral("tileDos0Adc"), kTileSize);
    m_tileDos1 = makeTile(tr("DOS 1 ADC"), QStringLiteral("tileDos1Adc"), kTileSize);
    cSpindleMeasure* cont3 = makeTile(tr("CONT 3 ADC"), QStringLiteral("tileCont3Adc"), kTileSize);
    grid->addLayout(m_tileDos0, 0, 0, Qt::AlignCenter);
    grid->addLayout(m_tileDos1, 0, 1, Qt::AlignCenter);
    grid->addLayout(cont3, 0, 2, Qt::AlignCenter);
    p.tileDos0Adc = m_tileDos0;
    p.tileDos1Adc = m_tileDos1;
    p.tileCont3Adc = cont3;

    // Stored levels are truncated and clipped before they reach the tiles and sliders. Example: a
    // stored resistor1 of 300 starts at 255.
    const int offset = truncatedLevel(local.dacTestLevel, 0, kOffsetMaximum);
    const int amplify0 = truncatedLevel(local.resistor1, 0, kAmplifyMaximum);
    const int amplify1 = truncatedLevel(local.resistor2, 0, kAmplifyMaximum);
    m_tileOffset = makeTile(tr("DOS Offset"), QStringLiteral("tileDosOffset"), kTileSize);
    m_tileAmplify0 = makeTile(tr("DOS 0 Amplify"), QStringLiteral("tileDosAmplify_0"), kTileSize);
    m_tileAmplify1 = makeTile(tr("DOS 1 Amplify"), QStringLiteral("tileDosAmplify_1"), kTileSize);
    m_tileOffset->setValue(offset, 0);
    m_tileAmplify0->setValue(amplify0, 0);
    m_tileAmplify1->setValue(amplify1, 0);
    m_sliderOffset = makeSlider(0, kOffsetMaximum, offset, QStringLiteral("slDosOffset"));
    m_sliderAmplify0 = makeSlider(0, kAmplifyMaximum, amplify0, QStringLiteral("slDosAmplify_0"));
    m_sliderAmplify1 = makeSlider(0, kAmplifyMaximum, amplify1, QStringLiteral("slDosAmplify_1"));
    grid->addLayout(m_tileOffset, 1, 0, Qt::AlignCenter);
    grid->addLayout(m_tileAmplify0, 1, 1, Qt::AlignCenter);
    grid->addLayout(m_tileAmplify1, 1, 2, Qt::AlignCenter);
    grid->addWidget(m_sliderOffset, 2, 0);
    grid->addWidget(m_sliderAmplify0, 2, 1);
    grid->addWidget(m_sliderAmplify1, 2, 2);
    // Clicking an amplify tile sets its slider back to 0. The offset tile has no such reset.
    connect(m_tileAmplify0, &cSpindleMeasure::click_button, this,
            [this](QPushButton*) { resetSlider(m_sliderAmplify0); });
    connect(m_tileAmplify1, &cSpindleMeasure::click_button, this,
            [this](QPushButton*) { resetSlider(m_sliderAmplify1); });

    p.sliderDosOffset = m_sliderOffset;
    p.tileDosOffset = m_tileOffset;
    p.sliderResistor1 = m_sliderAmplify0;
    p.tileResistor1 = m_tileAmplify0;
    p.sliderResistor2 = m_sliderAmplify1;
    p.tileResistor2 = m_tileAmplify1;
}

void ModesPage::buildEmulation()
{
    QGridLayout* grid = group(QStringLiteral("grPWMsetup"));
    if (grid == nullptr) {
        return;
    }
    PageWidgets& p = pages();
    // The "PWM" tile is created and registered here, but this page never updates it.
    cSpindleMeasure* pwm = makeTile(tr("PWM"), QStringLiteral("tilePwm"), kTileSize);
    m_tileEmulate = makeTile(tr("PWM Emulate"), QStringLiteral("tilePwmEmulate"), kTileSize);
    // The emulation always starts at 0; it is not stored.
    m_sliderEmulate = makeSlider(-kEmulateLimit, kEmulateLimit, 0, QStringLiteral("slPwmEmulate"));
    // The emulation slider below spans the three columns.
    grid->addLayout(pwm, 0, 0, Qt::AlignCenter);
    grid->addLayout(m_tileEmulate, 0, 1, Qt::AlignCenter);
    grid->addWidget(m_sliderEmulate, 1, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    // Clicking the emulation tile resets the slider to 0.
    connect(m_tileEmulate, &cSpindleMeasure::click_button, this,
            [this](QPushButton*) { resetSlider(m_sliderEmulate); });

    p.tilePwm = pwm;
    p.sliderPwmEmulate = m_sliderEmulate;
    p.tilePwmEmulate = m_tileEmulate;
}

// --- captures ----------------------------------------------------------------------------------

bool ModesPage::liveCode(int row, double* code, QString* shown) const
{
    // Row 0 reads the DOS 0 tile, row 1 the DOS 1 tile, and row 2 the "NAMP ADC" tile that
    // InputSignalPage records in the shared table.
    const cSpindleMeasure* tile = nullptr;
    switch (row) {
    case 0:
        tile = m_tileDos0;
        break;
    case 1:
        tile = m_tileDos1;
        break;
    case 2:
        tile = pages().tileNampAdc;
        break;
    default:
        break;
    }
    // For any other row, or a tile or value button that is missing, the result is false and the
    // outputs are not touched.
    if (tile == nullptr || tile->valueButton() == nullptr) {
        return false;
    }
    *shown = tile->valueButton()->text();
    *code = tile->value();
    return true;
}

bool ModesPage::acceptCapture(cParameter* target, double code, const QString& shown)
{
    // A null target, a non-finite code or a code outside the target's range is refused with the
    // range message in the status line.
    if (target != nullptr && std::isfinite(code) && target->inRange(code)) {
        return true;
    }
    data()->showStatus(PopupA::outOfRangeText(shown, target));
    return false;
}

void ModesPage::storeTable(cParameter* sender)
{
    // The capture, if any, runs first; the whole table is stored only after it succeeds.
    LocalSettings& local = data()->localSettings;
    for (int i = 0; i < kRows; ++i) {
        const auto n = size_t(i);
        // Only the MM - and MM + parameters trigger a capture. For any other sender, including
        // null, the loop runs through every row without capturing and the stores below still
        // happen.
        if (sender == nullptr || (sender != m_mmMinus[n] && sender != m_mmPlus[n])) {
            continue;
        }
        const bool lower = sender == m_mmMinus[n];
        // MM - captures into ADC - and MM + into ADC +. Example: typing 25.00 into row 2's "MM -"
        // while the DOS 1 tile shows 1800 sets row 2's "ADC -" to 1800, then stores everything.
        cParameter* target = lower ? m_adcMinus[n] : m_adcPlus[n];
        double code = 0;
        QString shown;
        const bool live = liveCode(i, &code, &shown);
        // Without a live code the status line names the row, counted from 1.
        if (!live) {
            data()->showStatus(tr("No live ADC code for row %1").arg(i + 1));
        }
        if (!live || !acceptCapture(target, code, shown)) {
            // Nothing half-written: the typed position goes back to what is stored.
            sender->setValue(double(lower ? local.mmMinus[i] : local.mmPlus[i]));
            // Returns before any store, so neither the position nor the code is written.
            return;
        }
        // A sender belongs to one row only, so the scan stops at the first match.
        target->setValue(code);
        break;
    }
    const PageWidgets& p = pages();
    // pwmPlus and pwmMinus are widgets of another page; their values are copied into LocalSettings
    // only when those widgets exist.
    if (p.pwmPlus != nullptr) {
        local.pwmPlus = float(p.pwmPlus->value());
    }
    if (p.pwmMinus != nullptr) {
        local.pwmMinus = float(p.pwmMinus->value());
    }
    // Stores the shown values after the capture and the PWM copies.
    storeShownValues();
}

void ModesPage::captureZero(int row)
{
    // When at() gives no parameter for the row, nothing happens.
    cParameter* target = at(m_nolAdc, row);
    if (target == nullptr) {
        return;
    }
    double code = 0;
    QString shown;
    // Both a missing live code and a refused code leave everything unchanged.
    if (!liveCode(row, &code, &shown)) {
        data()->showStatus(tr("No live ADC code for row %1").arg(row + 1));
        return;
    }
    if (!acceptCapture(target, code, shown)) {
        return;
    }
    // The captured code can be wider than the old one, so the font is refitted with the larger
    // margin.
    target->setValue(code);
    fitButtonFont(target->button(), kZeroFontMargin);
    LocalSettings& local = data()->localSettings;
    // Copies every row's shown zero code into LocalSettings, not only this row's, then saves. This
    // path skips storeShownValues.
    for (int i = 0; i < kRows; ++i) {
        if (const cParameter* zero = m_nolAdc[size_t(i)]) {
            local.nolAdc[i] = float(zero->value());
        }
    }
    saveLocalSettings();
}

void ModesPage::stepZero(int row, int step)
{
    // With no parameter for the row there is nothing to step.
    cParameter* zero = at(m_nolAdc, row);
    if (zero == nullptr) {
        return;
    }
    // From the code the operator sees; the stored code follows the button, so it never leaves
    // the button's range.
    const double next = zero->value() + double(step);
    // Example: at 4095 the "+" button asks for 4096 and at 0 the "-" button asks for -1; both are
    // refused in the status line and nothing is stored.
    if (!zero->inRange(next)) {
        data()->showStatus(PopupA::outOfRangeText(QString::number(next), zero));
        return;
    }
    zero->setValue(next);
    // Only this row's zero is written before the save.
    data()->localSettings.nolAdc[row] = float(next);
    saveLocalSettings();
}

// --- sliders -----------------------------------------------------------------------------------

void ModesPage::sendLevel(int command, int level)
{
    // With no selected controller nothing is sent.
    FClient* client = data()->selectedClient();
    if (client == nullptr) {
        return;
    }
    // The header carries the command id and the packet's size.
    LevelCommand message;
    message.header = PacketHeader{quint16(command), quint16(LevelCommand::kSize)};
    message.level = level;
    std::array<quint8, LevelCommand::kSize> bytes{};
    // If encoding fails, nothing is sent.
    if (!message.encode(bytes.data(), bytes.size())) {
        return;
    }
    // Only these three ids are sent; any other command is dropped.
    switch (command) {
    case CMD_PWM_DAC_TEST:
        client->send_CMD_PWM_DAC_TEST(bytes.data());
        break;
    case CMD_RESISTOR:
        client->send_CMD_RESISTOR(bytes.data());
        break;
    case CMD_PWM_ADC_EMULATE:
        client->send_CMD_PWM_ADC_EMULATE(bytes.data());
        break;
    default:
        break;
    }
}

// One handler serves all four sliders and tells them apart by pointer.
void ModesPage::sliderChanged(QSlider* slider, int value)
{
    if (slider == nullptr) {
        return;
    }
    // While a record is applied, the tiles follow the sliders but nothing is sent or stored.
    const bool applying = applyingRecord();
    LocalSettings& local = data()->localSettings;
    // Emulation is shown and sent but never stored; the return skips saveLocalSettings.
    if (slider == m_sliderEmulate) {
        m_tileEmulate->setValue(value, 0);
        if (!applying) {
            sendLevel(CMD_PWM_ADC_EMULATE, value);
        }
        return;
    }
    // The offset is shown, stored in dacTestLevel, sent as CMD_PWM_DAC_TEST and then saved.
    if (slider == m_sliderOffset) {
        m_tileOffset->setValue(value, 0);
        if (applying) {
            return;
        }
        local.dacTestLevel = float(value);
        sendLevel(CMD_PWM_DAC_TEST, value);
    } else if (slider == m_sliderAmplify0 || slider == m_sliderAmplify1) {
        // Both amplify sliders share one command, so each send also needs the other slider's
        // stored value.
        const bool first = slider == m_sliderAmplify0;
        if (!applying) {
            (first ? local.resistor1 : local.resistor2) = float(value);
            // One 16-bit value: "DOS 0 Amplify" in the low byte, "DOS 1 Amplify" in the high.
            const int other =
                truncatedLevel(first ? local.resistor2 : local.resistor1, 0, kAmplifyMaximum);
            // Example: "DOS 0 Amplify" moved to 200 with resistor2 stored as 17 sends (17 << 8) |
            // 200 = 4552. The mask leaves 0..255 unchanged.
            const int own = value & 0xFF;
            sendLevel(CMD_RESISTOR, first ? (other << 8) | own : (own << 8) | other);
        }
        // The tile shows the stored field. While a record is applied, that field is not written
        // here.
        cSpindleMeasure* tile = first ? m_tileAmplify0 : m_tileAmplify1;
        tile->setValue(double(first ? local.resistor1 : local.resistor2), 0);
        if (applying) {
            return;
        }
    } else {
        // Any other slider changes nothing and saves nothing.
        return;
    }
    // Reached only for the offset and amplify sliders when no record is being applied.
    saveLocalSettings();
}

void ModesPage::resetSlider(QSlider* slider)
{
    if (slider == nullptr) {
        return;
    }
    // setValue(0) emits valueChanged only when the value actually changes. The queued emission
    // runs sliderChanged with 0 after the current event, so the tile is refreshed and the level
    // handled even when the slider already sat at 0.
    slider->setValue(0);
    QMetaObject::invokeMethod(slider, "valueChanged", Qt::QueuedConnection, Q_ARG(int, 0));
}

// --- feedback switches -------------------------------------------------------------------------

void ModesPage::showScheme()
{
    // A switch that does not exist counts as off.
    const auto on = [this](int row) {
        const cSwitcher* sw = m_feedback[size_t(row)];
        return sw != nullptr && sw->status();
    };
    // The three flags are passed in row order: DOS 0, DOS 1, then the third row.
    builders::showWiringScheme(m_scheme, on(0), on(1), on(2));
}

void ModesPage::feedbackSwitched()
{
    // The picture is redrawn first, then the graph frames are updated from the shared data.
    showScheme();
    builders::updateGraphFrames(data());
}

// --- MainWindow forwards -------------------------------------------------------------------------

void MainWindow::iParDosSetupMM_click(double* value)
{
    Q_UNUSED(value);
    if (m_modesPage != nullptr) {
        // A sender that is not a cParameter gives null; storeTable then captures nothing and only
        // stores.
        m_modesPage->storeTable(qobject_cast<cParameter*>(sender()));
    }
}

void MainWindow::iSwZozideBackConnection_click(cSwitcher* sender)
{
    // The clicked switch is not needed: the page reads all three switches itself.
    Q_UNUSED(sender);
    if (m_modesPage != nullptr) {
        m_modesPage->feedbackSwitched();
    }
}
