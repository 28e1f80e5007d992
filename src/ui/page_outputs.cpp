/*
 * Builds the tab's four groups: the current-output DAC code, the supply tiles, the drive
 * protection switches and level slider, and the PWM limits, then turns operator actions into
 * controller commands or LocalSettings saves. A confirmed DAC code is truncated, shown, encoded as
 * a DacCommand and sent to the selected client. Pressing a memorised code button copies that shown
 * code into the button and saves both memorised codes. Switch clicks become a SwitchCommand.
 * Nothing is sent while cGlobalData::applyingRecord is set or when no client is selected. The
 * MainWindow slots at the end hand each event to the page once it exists.
 */
#include "ui/page_outputs.h"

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

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QLabel* captionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

/// The text of a memorised DAC code: the shortest general format with 6 significant digits.
QString dacText(double value)
{
    // Examples: 2048 gives "2048", 4095.55 gives "4095.55", and 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

} // namespace

OutputsPage::OutputsPage(MainWindow* window)
    : SettingsPage(window)
{
}

void OutputsPage::build()
{
    // A group that group() does not find is skipped, and none of its widgets are created.
    if (QGridLayout* grid = group(QStringLiteral("grOut4_20"))) {
        buildCurrentOutput(grid);
    }
    if (QGridLayout* grid = group(QStringLiteral("grSystemVoltage"))) {
        buildSupply(grid);
    }
    if (QGridLayout* grid = group(QStringLiteral("grSystemProtect"))) {
        buildProtection(grid);
    }
    if (QGridLayout* grid = group(QStringLiteral("grPWM"))) {
        buildPwmLimits(grid);
    }
}

void OutputsPage::buildCurrentOutput(QGridLayout* grid)
{
    PageWidgets& widgets = pages();
    const LocalSettings& local = data()->localSettings;

    grid->addWidget(captionLabel(tr("DAC Value")), 0, 0);
    ParameterSpec dac;
    dac.caption = tr("DAC Value");
    dac.showCaption = false;
    dac.style = ButtonStyle::plain();
    dac.minimum = 0;
    dac.maximum = kDacMaximum;
    dac.widthFactor = 1.8;
    dac.heightFactor = 0.8;
    dac.objectName = QStringLiteral("parDacValue");
    cParameter* dacValue = makeParameter(dac);
    // Each confirmed keypad value goes straight to iParDacSetup_click, which sends it.
    connect(dacValue, &cParameter::changed_valueD, this, &OutputsPage::iParDacSetup_click);
    grid->addLayout(dacValue, 1, 0, Qt::AlignCenter);
    widgets.dacValue = dacValue;

    // The memorised codes: each button's text is its stored code.
    const std::array<QString, 2> captions = {tr("DAC 4mA "), tr("DAC 20mA ")};
    // The stored codes are read once, here. Later changes reach the buttons only through their
    // text.
    const std::array<float, 2> stored = {local.dac4mA, local.dac20mA};
    const std::array<const char*, 2> names = {"btnDac4mA", "btnDac20mA"};
    std::array<QPushButton*, 2> buttons{};
    for (size_t k = 0; k < 2; ++k) {
        grid->addWidget(captionLabel(captions[k]), 0, int(k) + 1);
        auto* button = new QPushButton(dacText(double(stored[k])));
        button->setObjectName(QString::fromLatin1(names[k]));
        button->setStyleSheet(ButtonStyle::adcCode());
        button->setFixedSize(unitSize(1.8), unitSize(0.8));
        connect(button, &QPushButton::clicked, this, &OutputsPage::iParDosSetupDAC4_20mA_click);
        grid->addWidget(button, 1, int(k) + 1, Qt::AlignCenter);
        buttons[k] = button;
    }
    // One font for the widest code a button may be given (by a press or a settings answer),
    // so that no later text is clipped.
    for (QPushButton* button : buttons) {
        button->setText(QStringLiteral("4095.55"));
    }
    // The font is fitted while both buttons hold the widest text, before the stored codes are put
    // back.
    fitButtonGroupFont(buttons.data(), int(buttons.size()), 20);
    for (size_t k = 0; k < 2; ++k) {
        // This restores the real codes. Skipping it would leave "4095.55" showing on both buttons.
        buttons[k]->setText(dacText(double(stored[k])));
    }
    widgets.dac4mA = buttons[0];
    widgets.dac20mA = buttons[1];

    // "DOS to Current 4..20mA": the switch and, beside it, the output current it gives.
    grid->addWidget(captionLabel(tr("DOS to Current 4..20mA")), 0, 3, 1, 2);
    cSwitcher* toCurrent = makeSwitch(QStringLiteral("swDosToCurrent"), 0.9, 0.7);
    // The handler sends nothing. The switch state is only kept on the switch itself.
    connect(toCurrent, &cSwitcher::click_button, this, &OutputsPage::iSwDAC_4_20mA_click);
    grid->addLayout(toCurrent, 1, 3, Qt::AlignCenter);
    widgets.dosToCurrent = toCurrent;
    cSpindleMeasure* tile = makeTile(tr("Output, mA"), QStringLiteral("tileDosToCurrent"));
    tile->setValue(0, 1);
    grid->addLayout(tile, 1, 4, Qt::AlignCenter);
    widgets.tileDosToCurrent = tile;
    // The empty column 5 takes any spare width, so columns 0 to 4 keep their natural sizes.
    grid->setColumnStretch(5, 1);
}

void OutputsPage::buildSupply(QGridLayout* grid)
{
    PageWidgets& widgets = pages();
    // Each supply tile starts at 0 until a live value is written into it through the page widgets.
    widgets.tileDosCurrent = makeTile(tr("DOS Current, A"), QStringLiteral("tileDosCurrent"));
    widgets.tileDosCurrent->setValue(0, 3);
    widgets.tileCurrent = makeTile(tr("Current, A"), QStringLiteral("tileCurrent"));
    widgets.tileCurrent->setValue(0, 3);
    widgets.tilePowerDigital = makeTile(tr("Power digital"), QStringLiteral("tilePowerDigital"));
    widgets.tilePowerDigital->setValue(0, 1);
    grid->addLayout(widgets.tileDosCurrent, 0, 0, Qt::AlignCenter);
    grid->addLayout(widgets.tileCurrent, 0, 1, Qt::AlignCenter);
    grid->addLayout(widgets.tilePowerDigital, 0, 2, Qt::AlignCenter);
}

void OutputsPage::buildProtection(QGridLayout* grid)
{
    PageWidgets& widgets = pages();

    grid->addWidget(captionLabel(tr("STOP DRIVE")), 0, 0);
    widgets.stopDrive = makeSwitch(QStringLiteral("swStopDrive"), 0.9, 0.7);
    connect(widgets.stopDrive, &cSwitcher::click_button, this, &OutputsPage::iSwStopDrive_click);
    grid->addLayout(widgets.stopDrive, 1, 0, Qt::AlignCenter);

    m_driveTile = makeTile(tr("Drive Level"), QStringLiteral("tileDriveLevel"));
    // The tile spans rows 0 and 1 of column 1, between the two switches.
    grid->addLayout(m_driveTile, 0, 1, 2, 1, Qt::AlignCenter);
    widgets.tileDriveLevel = m_driveTile;

    grid->addWidget(captionLabel(tr("Reset Divider")), 0, 2);
    widgets.resetDivider = makeSwitch(QStringLiteral("swResetDivider"), 0.9, 0.7);
    connect(widgets.resetDivider, &cSwitcher::click_button, this,
            &OutputsPage::iSwResetDivider_click);
    grid->addLayout(widgets.resetDivider, 1, 2, Qt::AlignCenter);

    // The slider starts where the stored level left it, before it is connected: nothing is
    // sent at start-up.
    m_driveSlider = new QSlider(Qt::Horizontal);
    m_driveSlider->setObjectName(QStringLiteral("slDriveLevel"));
    m_driveSlider->setRange(0, kSliderMaximum);
    m_driveSlider->setMinimumHeight(unitSize(0.5));
    const float stored = data()->localSettings.driveLevel;
    // Examples: a stored 123.9 gives 123, -5 gives 0, NaN or infinity gives 0, and anything above
    // kSliderMaximum is clamped to it.
    const int start = std::isfinite(stored)
                          ? int(std::clamp(std::trunc(double(stored)), 0.0, double(kSliderMaximum)))
                          : 0;
    m_driveSlider->setValue(start);
    // The tile is set by hand because valueChanged is not yet connected, so setValue() above did
    // not reach the handler.
    m_driveTile->setValue(double(start), 0);
    connect(m_driveSlider, &QSlider::valueChanged, this, &OutputsPage::iSlPWM_Changed);
    // The release slot is empty. All handling happens on valueChanged.
    connect(m_driveSlider, &QSlider::sliderReleased, this, &OutputsPage::iSlPWM_Released);
    grid->addWidget(m_driveSlider, 2, 0, 1, 3);
    widgets.sliderDriveLevel = m_driveSlider;
}

void OutputsPage::buildPwmLimits(QGridLayout* grid)
{
    PageWidgets& widgets = pages();
    LocalSettings& local = data()->localSettings;

    grid->addWidget(captionLabel(tr("PWM")), 0, 0, 1, 2);
    const auto look = [](const QString& caption, double min, double max, const char* name) {
        ParameterSpec s;
        s.caption = caption;
        s.showCaption = false;
        s.style = ButtonStyle::coefficient();
        s.minimum = min;
        s.maximum = max;
        s.widthFactor = 1.6;
        s.heightFactor = 0.75;
        s.objectName = QString::fromLatin1(name);
        return s;
    };
    grid->addWidget(captionLabel(tr("PWM +")), 1, 0);
    widgets.pwmPlus = makeParameter(look(tr("PWM +"), 0, kPwmLimit, "parPwmPlus"));
    // The binding ties the keypad to local.pwmPlus, so the two limits are kept by LocalSettings
    // rather than sent from here.
    bindToLocal(widgets.pwmPlus, &local.pwmPlus);
    grid->addLayout(widgets.pwmPlus, 2, 0, Qt::AlignCenter);

    grid->addWidget(captionLabel(tr("PWM -")), 1, 1);
    // The range is mirrored: PWM - runs from -kPwmLimit to 0, while PWM + runs from 0 to
    // kPwmLimit.
    widgets.pwmMinus = makeParameter(look(tr("PWM -"), -kPwmLimit, 0, "parPwmMinus"));
    bindToLocal(widgets.pwmMinus, &local.pwmMinus);
    grid->addLayout(widgets.pwmMinus, 2, 1, Qt::AlignCenter);
}

void OutputsPage::iParDacSetup_click(double* value)
{
    cParameter* dacValue = pages().dacValue;
    // While a settings answer or reserve copy is applied, the value came from the controller or a
    // file. It is neither resent nor rewritten.
    if (value == nullptr || dacValue == nullptr || applyingRecord()) {
        return;
    }
    // Example: a typed 1234.7 becomes 1234, and the button then shows 1234.
    const double code = std::trunc(*value);
    // The button shows the code that went out, not the typed fraction rounded up.
    dacValue->setValue(code);
    // With no selected controller, the button still shows the truncated code, but nothing goes
    // out.
    FClient* client = data()->selectedClient();
    if (client == nullptr) {
        return;
    }
    DacCommand command;
    command.code = qint32(code); // 0..4095: the keypad refused anything else
    // The buffer is zero-filled, and encode() writes the command into it at DacCommand::kSize
    // bytes.
    std::array<unsigned char, DacCommand::kSize> bytes{};
    command.encode(bytes.data(), bytes.size());
    client->send_CMD_DAC(bytes.data());
}

void OutputsPage::iParDosSetupDAC4_20mA_click()
{
    PageWidgets& widgets = pages();
    // Only clicks from the two memorised buttons are handled. A direct call with no sender does
    // nothing.
    QPushButton* pressed = qobject_cast<QPushButton*>(sender());
    if (pressed == nullptr || widgets.dacValue == nullptr ||
        (pressed != widgets.dac4mA && pressed != widgets.dac20mA)) {
        return;
    }
    // Example: a DAC value of 812 makes the pressed button read "812". The other button keeps its
    // text.
    pressed->setText(dacText(widgets.dacValue->value()));
    LocalSettings& local = data()->localSettings;
    // Both codes are parsed back from the buttons' texts, so the untouched one is saved as shown,
    // "1.23457e+06" included.
    local.dac4mA = widgets.dac4mA->text().toFloat();
    local.dac20mA = widgets.dac20mA->text().toFloat();
    // One save follows each press, covering both memorised codes.
    saveLocalSettings();
}

void OutputsPage::sendSwitch(quint16 code, const cSwitcher* sw)
{
    if (sw == nullptr || applyingRecord()) {
        return;
    }
    FClient* client = data()->selectedClient();
    if (client == nullptr) {
        return;
    }
    SwitchCommand command;
    command.header.code = code;
    // The switch's on state goes out as 1 and its off state as 0.
    command.state = sw->status() ? 1 : 0;
    std::array<unsigned char, SwitchCommand::kSize> bytes{};
    command.encode(bytes.data(), bytes.size());
    // Only two codes are used by the callers. Any code other than CMD_STOP_DRIVE is sent as a
    // reset-divider command.
    if (code == CMD_STOP_DRIVE) {
        client->send_CMD_STOP_DRIVE(bytes.data());
    } else {
        client->send_CMD_RESET_DIVIDER(bytes.data());
    }
}

void OutputsPage::iSwStopDrive_click(cSwitcher* sender)
{
    // A click from any other switch is ignored. This guards against a wrong connection.
    if (sender == pages().stopDrive) {
        sendSwitch(CMD_STOP_DRIVE, sender);
    }
}

void OutputsPage::iSwResetDivider_click(cSwitcher* sender)
{
    if (sender == pages().resetDivider) {
        sendSwitch(CMD_RESET_DIVIDER, sender);
    }
}

void OutputsPage::iSwDAC_4_20mA_click(cSwitcher* sender)
{
    // The state goes out with the next settings push.
    Q_UNUSED(sender)
}

void OutputsPage::iSlPWM_Changed(int value)
{
    // levelSliderMoved receives the tile, the stored level field, the command and the client send
    // method for the drive slider.
    levelSliderMoved(value, m_driveTile, &data()->localSettings.driveLevel, CMD_PWM_DRIVER_CONTROL,
                     &FClient::send_CMD_PWM_DRIVER_CONTROL);
}

void OutputsPage::iSlPWM_Released()
{
}

// --- MainWindow forwards ------------------------------------------------------------------------

void MainWindow::iParDacSetup_click(double* value)
{
    // Before the Outputs page exists, the event is dropped.
    if (m_outputsPage != nullptr) {
        m_outputsPage->iParDacSetup_click(value);
    }
}

void MainWindow::iSwStopDrive_click(cSwitcher* sender)
{
    if (m_outputsPage != nullptr) {
        m_outputsPage->iSwStopDrive_click(sender);
    }
}

void MainWindow::iSwResetDivider_click(cSwitcher* sender)
{
    if (m_outputsPage != nullptr) {
        m_outputsPage->iSwResetDivider_click(sender);
    }
}

void MainWindow::iSwDAC_4_20mA_click(cSwitcher* sender)
{
    if (m_outputsPage != nullptr) {
        m_outputsPage->iSwDAC_4_20mA_click(sender);
    }
}
