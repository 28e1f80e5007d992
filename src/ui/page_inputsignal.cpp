/*
 * Builds the analog input tab's widgets into four named groups of the main window and records each
 * widget in the shared PageWidgets table, where other pages and procedures find them. It then
 * turns operator clicks into controller commands or stored settings. Range switches and mode pins
 * both end in sendModePins, which packs the eight pin states into one CMD_MODEPINS packet for the
 * selected controller and sends nothing while a record is being applied. Calibration edits and
 * "from ADC" captures end in storeShownValues. The MainWindow forwards at the end pass that
 * window's slots on to this page once it exists.
 */
#include "ui/page_inputsignal.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "app/pagewidgets.h"
#include "link/fclient.h"
#include "link/records.h"
#include "ui/mainwindow.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/styles.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// Centred caption used for the pin numbers, range titles, column headers and task captions alike.
QLabel* captionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

/// The keypad's refusal text for a value outside a parameter's range.
QString rangeRefusal(const QString& entry, const cParameter* target)
{
    // Example: an entry of "5000" against a target of 0..4095 gives "5000 out of [0.00..4095.00]",
    // with "out of" translated in the "PopupA" context. The target's bounds are read without a
    // null check, so the caller must pass a built parameter.
    return entry + QStringLiteral(" ") + QCoreApplication::translate("PopupA", "out of") +
           QStringLiteral(" [") + QString::number(target->minimum(), 'f', 2) +
           QStringLiteral("..") + QString::number(target->maximum(), 'f', 2) + QStringLiteral("]");
}

// Gives the item's position in the array, or -1 when it is absent. The null check matters because
// these arrays start all null: without it, a null item would match a slot that was never filled
// and report that slot's index.
template <typename T, size_t N> int indexOf(const std::array<T*, N>& items, const QObject* item)
{
    const auto found = std::find(items.begin(), items.end(), item);
    return item != nullptr && found != items.end() ? int(found - items.begin()) : -1;
}

} // namespace

// Only hands the window to SettingsPage. The widgets are created later by build().
InputSignalPage::InputSignalPage(MainWindow* window)
    : SettingsPage(window)
{
}

// Maps a range index to the pins it switches on. Example: range 2 ("-10..+10mA") turns pins 0, 3
// and 4 on and leaves the other five off, and an index such as 7 leaves all eight off.
std::array<bool, InputSignalPage::kPins> InputSignalPage::pinsOfRange(int range)
{
    std::array<bool, kPins> pins{};
    switch (range) {
    case 0: // "-15..+15mA"
        pins[3] = true;
        break;
    case 1: // "-10..+10V"
        pins[0] = pins[2] = true;
        break;
    case 2: // "-10..+10mA"
        pins[0] = pins[3] = pins[4] = true;
        break;
    case 3: // "4..20mA"
        pins[0] = pins[3] = true;
        break;
    default:
        break;
    }
    return pins;
}

// Like the two lookups below, this is bounds-checked and gives null for an index outside the array
// instead of reading past it.
cSwitcher* InputSignalPage::rangeSwitch(int index) const
{
    return index >= 0 && index < kRanges ? m_ranges[size_t(index)] : nullptr;
}

cSwitcher* InputSignalPage::modePin(int pin) const
{
    return pin >= 0 && pin < kPins ? m_pins[size_t(pin)] : nullptr;
}

QPushButton* InputSignalPage::captureButton(int index) const
{
    return index >= 0 && index < int(m_capture.size()) ? m_capture[size_t(index)] : nullptr;
}

// Each part is built only when the window has a grid of that name; a missing group leaves that
// part's members null. The calibration starts at row 2 because buildLiveGroup fills rows 0 and 1
// of the same grid.
void InputSignalPage::build()
{
    if (QGridLayout* grid = group(QStringLiteral("grNAMP"))) {
        buildLiveGroup(grid);
        buildCalibration(grid, 2);
    }
    if (QGridLayout* grid = group(QStringLiteral("grNAMP_Img"))) {
        buildPicture(grid);
    }
    if (QGridLayout* grid = group(QStringLiteral("grNAMP_Mode"))) {
        buildRanges(grid);
    }
    if (QGridLayout* grid = group(QStringLiteral("grNampSw"))) {
        buildTaskSwitches(grid);
    }
}

void InputSignalPage::buildLiveGroup(QGridLayout* grid)
{
    PageWidgets& widgets = pages();

    // Row 0: the eight mode pins.
    auto* pinRow = new QGridLayout;
    // The caption spans all eight pin columns, above the pin numbers in row 1 and the switches in
    // row 2.
    pinRow->addWidget(captionLabel(tr("Mode pins")), 0, 0, 1, kPins);
    for (int k = 0; k < kPins; ++k) {
        pinRow->addWidget(captionLabel(QString::number(k)), 1, k);
        // Every pin click sends the eight states as they stand. Each pin is kept in m_pins, which
        // sendModePins reads, and in the shared table.
        cSwitcher* pin = makeSwitch(QStringLiteral("swNampModePin%1").arg(k), 0.75, 0.55);
        connect(pin, &cSwitcher::click_button, this, &InputSignalPage::iSwZozideModes_click);
        pinRow->addLayout(pin, 2, k, Qt::AlignCenter);
        m_pins[size_t(k)] = pin;
        widgets.modePins[size_t(k)] = pin;
    }
    grid->addLayout(pinRow, 0, 0, 1, 6);

    // Row 1: the live input, then the offset trim with its tile beside the slider.
    auto* liveRow = new QHBoxLayout;
    grid->addLayout(liveRow, 1, 0, 1, 6);
    // Kept as a member because iBtnNampADC_click reads the code shown on this tile. ModesPage
    // reaches the same tile through the shared table for its third capture row.
    m_nampAdcTile = makeTile(tr("NAMP ADC"), QStringLiteral("tileNampAdc"));
    widgets.tileNampAdc = m_nampAdcTile;
    liveRow->addLayout(m_nampAdcTile);
    cSpindleMeasure* nampMa = makeTile(tr("NAMP, mA"), QStringLiteral("tileNampMa"));
    widgets.tileNampMa = nampMa;
    liveRow->addLayout(nampMa);

    m_offsetTile = makeTile(tr("Offset NAMP"), QStringLiteral("tileDacControl"));
    widgets.tileDacControl = m_offsetTile;
    liveRow->addLayout(m_offsetTile);

    // The slider starts where the stored level left it, before it is connected: nothing is
    // sent at start-up.
    m_offsetSlider = new QSlider(Qt::Horizontal);
    m_offsetSlider->setObjectName(QStringLiteral("slNampOffset"));
    m_offsetSlider->setRange(0, kSliderMaximum);
    m_offsetSlider->setSingleStep(1);
    m_offsetSlider->setMinimumSize(unitSize(1.5), unitSize(0.5));
    // Example: a stored 6000.7 truncates to 6000 and is clamped to 5250, 12.9 gives 12, and NaN or
    // infinity gives 0, so a non-finite float is never cast to int.
    const float stored = data()->localSettings.dacControlLevel;
    const int start = std::isfinite(stored)
                          ? int(std::clamp(std::trunc(double(stored)), 0.0, double(kSliderMaximum)))
                          : 0;
    m_offsetSlider->setValue(start);
    // The tile starts at the same value, so the slider and the tile agree before the first move.
    m_offsetTile->setValue(double(start), 0);
    // These connections come after setValue, so setting the start position reaches no slot.
    connect(m_offsetSlider, &QSlider::valueChanged, this, &InputSignalPage::iSlPWM_Changed);
    connect(m_offsetSlider, &QSlider::sliderReleased, this, &InputSignalPage::iSlPWM_Released);
    liveRow->addWidget(m_offsetSlider, 1);
    widgets.sliderDacControl = m_offsetSlider;
}

void InputSignalPage::buildCalibration(QGridLayout* grid, int firstRow)
{
    PageWidgets& widgets = pages();
    LocalSettings& local = data()->localSettings;

    auto* title = captionLabel(tr("Calibration NAMP"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    grid->addWidget(title, firstRow, 0, 1, 6);

    // One calibration column: its header, the widget's look, the LocalSettings field it is bound
    // to, the PageWidgets member that receives the widget, and its capture slot 0..2 (or -1 for
    // none).
    struct Column {
        const char* header;
        ParameterSpec look;
        float* field;
        cParameter* PageWidgets::*registration;
        int capture; ///< index of its "from ADC" button, -1 none
    };
    // Every column shares the hidden caption and the 1.35 × 0.75 size; only the caption, decimals,
    // style, bounds and object name vary.
    const auto look = [](const QString& caption, int decimals, const QString& style, double min,
                         double max, const char* name) {
        ParameterSpec s;
        s.caption = caption;
        s.showCaption = false;
        s.decimals = decimals;
        s.style = style;
        s.minimum = min;
        s.maximum = max;
        s.widthFactor = 1.35;
        s.heightFactor = 0.75;
        s.objectName = QString::fromLatin1(name);
        return s;
    };
    // The capture indices 0, 1 and 2 fall on "ADC-", "ADC0" and "ADC+" in that order, matching
    // captureButton(). The value columns and the suppression have none.
    const Column columns[] = {
        {QT_TR_NOOP("VAL-"),
         look(tr("Calib. NAMP VAL-"), 2, ButtonStyle::plain(), -15, 4, "parNampValMinus"),
         &local.nampValMinus, &PageWidgets::nampValMinus, -1},
        {QT_TR_NOOP("ADC-"),
         look(tr("Calib. NAMP ADC-"), 0, ButtonStyle::adcCode(), 0, 4095, "parNampAdcMinus"),
         &local.nampAdcMinus, &PageWidgets::nampAdcMinus, 0},
        {QT_TR_NOOP("ADC0"),
         look(tr("Calib. NAMP ADC 0"), 0, ButtonStyle::coefficient(), 0, 4095, "parNampAdcZero"),
         &local.nampAdcZero, &PageWidgets::nampAdcZero, 1},
        {QT_TR_NOOP("ADC+"),
         look(tr("Calib. NAMP ADC+"), 0, ButtonStyle::adcCode(), 0, 4095, "parNampAdcPlus"),
         &local.nampAdcPlus, &PageWidgets::nampAdcPlus, 2},
        {QT_TR_NOOP("VAL+"),
         look(tr("Calib. NAMP VAL+"), 2, ButtonStyle::plain(), 1, 20, "parNampValPlus"),
         &local.nampValPlus, &PageWidgets::nampValPlus, -1},
        {QT_TR_NOOP("Suppression signal"),
         look(tr("Suppression"), 2, ButtonStyle::zeroCodeAndTime(), 0, 1, "parNampSuppression"),
         &local.suppression, &PageWidgets::suppression, -1},
    };
    // The six columns fill grid columns 0..5, under the title that spans six.
    int column = 0;
    for (const Column& c : columns) {
        // tr() translates at run time the header that QT_TR_NOOP only marked for translation.
        QLabel* header = captionLabel(tr(c.header));
        header->setWordWrap(true);
        header->setMaximumWidth(unitSize(2.0));
        grid->addWidget(header, firstRow + 1, column);
        cParameter* parameter = makeParameter(c.look);
        // The binding is made first. The connection below adds iParNampVal_click, which then
        // stores all six shown values.
        bindToLocal(parameter, c.field);
        connect(parameter, &cParameter::changed_valueD, this, &InputSignalPage::iParNampVal_click);
        grid->addLayout(parameter, firstRow + 2, column, Qt::AlignCenter);
        // Writes the widget into the PageWidgets member that this column names, through the
        // pointer to member.
        widgets.*c.registration = parameter;
        if (c.capture >= 0) {
            auto* capture = new QPushButton(tr("from ADC"));
            capture->setObjectName(QStringLiteral("btnNampFromAdc%1").arg(c.capture));
            capture->setStyleSheet(ButtonStyle::neutral());
            capture->setFixedSize(unitSize(1.35), unitSize(0.6));
            fitButtonFont(capture, 20);
            connect(capture, &QPushButton::clicked, this, &InputSignalPage::iBtnNampADC_click);
            grid->addWidget(capture, firstRow + 3, column, Qt::AlignCenter);
            // The button and its target share one index, so iBtnNampADC_click finds the target
            // from the clicked button alone.
            m_capture[size_t(c.capture)] = capture;
            m_captureTarget[size_t(c.capture)] = parameter;
        }
        ++column;
    }
}

void InputSignalPage::buildRanges(QGridLayout* grid)
{
    // The titles are in the order that pinsOfRange numbers the ranges.
    const QString titles[kRanges] = {tr("-15..+15mA"), tr("-10..+10V"), tr("-10..+10mA"),
                                     tr("4..20mA")};
    for (int k = 0; k < kRanges; ++k) {
        grid->addWidget(captionLabel(titles[k]), 0, k);
        // Kept in m_ranges so that a click can be turned into an index and the other switches
        // cleared.
        cSwitcher* sw = makeSwitch(QStringLiteral("swNampRange%1").arg(k), 0.75, 0.55);
        connect(sw, &cSwitcher::click_button, this, &InputSignalPage::iSwZozideSetModes_click);
        grid->addLayout(sw, 1, k, Qt::AlignCenter);
        m_ranges[size_t(k)] = sw;
        pages().inputRange[size_t(k)] = sw;
    }
    // Row 2 takes the spare height, which keeps the labels and switches at the top.
    grid->setRowStretch(2, 1);
}

void InputSignalPage::buildTaskSwitches(QGridLayout* grid)
{
    PageWidgets& widgets = pages();
    // The inversion has no slot: its state goes out with every settings push.
    widgets.inversionSignal = makeSwitch(QStringLiteral("swNampInversion"), 0.75, 0.55);
    widgets.taskByInputSignal = makeSwitch(QStringLiteral("swTaskByInputSignal"), 0.75, 0.55);
    widgets.taskByEthernet = makeSwitch(QStringLiteral("swTaskByEthernet"), 0.75, 0.55);
    widgets.taskByPid = makeSwitch(QStringLiteral("swTaskByPid"), 0.75, 0.55);
    // Only the three task sources form the exclusive group; the inversion stays independent of
    // them.
    m_taskSwitches = {widgets.taskByInputSignal, widgets.taskByEthernet, widgets.taskByPid};
    const QList<QPair<QString, cSwitcher*>> cells = {
        {tr("Inversion signal"), widgets.inversionSignal},
        {tr("Task by inp. signal"), widgets.taskByInputSignal},
        {tr("Task by Ethernet"), widgets.taskByEthernet},
        {tr("Task by PID"), widgets.taskByPid},
    };
    // Example: k = 0 and 1 put their captions in row 0 and their switches in row 1; k = 2 and 3
    // use rows 2 and 3. Even k go to column 0 and odd k to column 1.
    for (int k = 0; k < cells.size(); ++k) {
        const int row = (k / 2) * 2;
        const int column = k % 2;
        grid->addWidget(captionLabel(cells[k].first), row, column);
        grid->addLayout(cells[k].second, row + 1, column, Qt::AlignCenter);
    }
    for (cSwitcher* sw : m_taskSwitches) {
        connect(sw, &cSwitcher::click_button, this, &InputSignalPage::iSwTaskSelect_click);
    }
    // Row 4, below the last switch row, takes the spare height.
    grid->setRowStretch(4, 1);
}

void InputSignalPage::buildPicture(QGridLayout* grid)
{
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("lbNampModes"));
    // A fixed picture from the Qt resources; no switch changes it.
    picture->setPixmap(QPixmap(QStringLiteral(":resource/images/modes.png")));
    picture->setAlignment(Qt::AlignCenter);
    grid->addWidget(picture, 0, 0);
}

void InputSignalPage::iParNampVal_click(double* value)
{
    // The confirmed value itself is not used.
    Q_UNUSED(value)
    // All six shown values, as the operator sees them (the binding stored the typed one).
    storeShownValues();
}

void InputSignalPage::iBtnNampADC_click()
{
    // The sender has to be one of the three capture buttons, and the tile has to exist, because
    // the code is read from it.
    const int index = indexOf(m_capture, sender());
    if (index < 0 || m_nampAdcTile == nullptr) {
        return;
    }
    cParameter* target = m_captureTarget[size_t(index)];
    // The captured value is the text the operator sees on the tile, not a separately stored
    // number.
    const QString shown = m_nampAdcTile->valueParameter()->text();
    bool isNumber = false;
    const double code = shown.toDouble(&isNumber);
    // isfinite also rejects a parsed infinity or NaN. A refusal stores nothing and only reports in
    // the status line.
    if (!isNumber || !std::isfinite(code) || !target->inRange(code)) {
        data()->showStatus(rangeRefusal(shown, target));
        return;
    }
    // After the target is set, all six shown values are stored, so the capture is saved together
    // with the rest.
    target->setValue(code);
    storeShownValues();
}

void InputSignalPage::iSwTaskSelect_click(cSwitcher* sender)
{
    // Any switch other than the three task sources is ignored.
    if (indexOf(m_taskSwitches, sender) < 0) {
        return;
    }
    // The active source cannot be switched off by itself.
    if (!sender->status()) {
        // A click that left the active source off is undone by turning it back on; the other two
        // switches are left as they are.
        sender->changeStatus(true);
        return;
    }
    // Otherwise the clicked source is on and the other two go off, which keeps the three
    // exclusive.
    for (cSwitcher* other : m_taskSwitches) {
        if (other != sender) {
            other->changeStatus(false);
        }
    }
}

void InputSignalPage::iSwZozideSetModes_click(cSwitcher* sender)
{
    // The range index 0..3 is the sender's position in m_ranges; any other sender is ignored.
    const int range = indexOf(m_ranges, sender);
    if (range < 0) {
        return;
    }
    // Only the clicked range is left on.
    for (int k = 0; k < kRanges; ++k) {
        m_ranges[size_t(k)]->changeStatus(k == range);
    }
    // The pins follow the range's table and overwrite any pins set by hand; all eight then go out
    // in one command. Example: range 3 ("4..20mA") turns on pins 0 and 3.
    const std::array<bool, kPins> pins = pinsOfRange(range);
    for (int k = 0; k < kPins; ++k) {
        m_pins[size_t(k)]->changeStatus(pins[size_t(k)]);
    }
    sendModePins();
}

void InputSignalPage::iSwZozideModes_click(cSwitcher* sender)
{
    // A single pin click sends all the pin states as they stand; which pin changed does not
    // matter.
    Q_UNUSED(sender)
    sendModePins();
}

void InputSignalPage::sendModePins()
{
    // While a record is applied to the widgets, the switches change without anything being sent
    // back.
    if (applyingRecord()) {
        return;
    }
    // With no selected controller there is nowhere to send, and nothing happens.
    FClient* client = data()->selectedClient();
    if (client == nullptr) {
        return;
    }
    ModePinsCommand command;
    for (int k = 0; k < kPins; ++k) {
        // Each pin becomes 1 for on and 0 for off.
        command.pins[size_t(k)] = m_pins[size_t(k)]->status() ? 1 : 0;
    }
    // The buffer starts zero-filled at the command's encoded size before encode fills it.
    std::array<unsigned char, ModePinsCommand::kSize> bytes{};
    command.encode(bytes.data(), bytes.size());
    client->send_CMD_MODEPINS(bytes.data());
}

void InputSignalPage::iSlPWM_Changed(int value)
{
    // Passes the tile to update, the stored level field, the command id and the client's send
    // member on to levelSliderMoved.
    levelSliderMoved(value, m_offsetTile, &data()->localSettings.dacControlLevel,
                     CMD_PWM_DAC_CONTROL, &FClient::send_CMD_PWM_DAC_CONTROL);
}

void InputSignalPage::iSlPWM_Released()
{
}

// --- MainWindow forwards ------------------------------------------------------------------------

void MainWindow::iParNampVal_click(double* value)
{
    // The window's slot does nothing until the page exists.
    if (m_inputSignalPage != nullptr) {
        m_inputSignalPage->iParNampVal_click(value);
    }
}

void MainWindow::iSwTaskSelect_click(cSwitcher* sender)
{
    if (m_inputSignalPage != nullptr) {
        m_inputSignalPage->iSwTaskSelect_click(sender);
    }
}

void MainWindow::iSwZozideSetModes_click(cSwitcher* sender)
{
    if (m_inputSignalPage != nullptr) {
        m_inputSignalPage->iSwZozideSetModes_click(sender);
    }
}

void MainWindow::iSwZozideModes_click(cSwitcher* sender)
{
    if (m_inputSignalPage != nullptr) {
        m_inputSignalPage->iSwZozideModes_click(sender);
    }
}
