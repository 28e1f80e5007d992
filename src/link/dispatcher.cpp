// The reply dispatcher: every datagram from this client's controller arrives in dispatch().
// It checks the header, reports controller errors, and hands each known answer to its handler,
// which updates the shared data and the page widgets. It never sends anything.

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "app/logging.h"
#include "link/builders.h"
#include "link/fclient.h"
#include "link/records.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/fixedtext.h"
#include "widgets/qledindicator.h"

#include <QDebug>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr quint16 kFlagsNotProcessed = 1;
constexpr int kReadoutMargin = 20;
/// Answers between two updates of the task slider ranges (the 51st answer updates them).
constexpr int kRangeUpdateEvery = 50;

/// Hundredths of a millimetre, truncated towards zero; NaN gives 0 and values beyond the
/// range give its nearest end (a plain cast would be undefined behaviour). The range is
/// symmetric, -INT_MAX..INT_MAX, because the negative stroke is negated for the slider's
/// minimum: INT_MIN has no negation in int.
///
/// A stroke travels as a float, which lies up to half a float step from the number the
/// controller meant (1.15 is 1.1499999762, 4.35 is 4.3499999046): cut as it stands it would
/// lose the last hundredth of the stroke. As for the task the pages send, an allowance of
/// that size (here a float's, which is far coarser than a double's) is added before the cut,
/// so 1.15 gives 115 while 1.149 still gives 114.
int hundredths(float millimetres)
{
    const double scaled = double(millimetres) * 100.0;
    const double allowance =
        std::abs(scaled) * double(std::numeric_limits<float>::epsilon()) + 1e-6;
    const double value = std::trunc(scaled + std::copysign(allowance, scaled));
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = double(std::numeric_limits<int>::max());
    return int(std::clamp(value, -kLimit, kLimit));
}

/// Two decimals in fixed notation; a value that rounds to zero shows "0.00", never "-0.00"
/// (a spool at rest jitters around zero).
QString fixed2(float value)
{
    if (!std::isfinite(value)) {
        return QStringLiteral("-"); // a controller's NaN or infinity is no reading
    }
    const QString text = fixedText(double(value), 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

/// A tile keeps its last reading when the answer carries NaN or an infinity.
void setTile(cSpindleMeasure* tile, double value, int decimals)
{
    if (tile != nullptr && std::isfinite(value)) {
        tile->setValue(value, decimals);
    }
}

void setReadout(QPushButton* button, const QString& text, bool fit)
{
    if (button == nullptr) {
        return;
    }
    if (button->text() == text) {
        return;
    }
    button->setText(text);
    if (fit) {
        fitReadoutFont(button, kReadoutMargin);
    }
}

} // namespace

void FClient::dispatch(const quint8* data, qint64 length)
{
    if (data == nullptr || length < qint64(kPacketHeaderSize)) {
        return;
    }
    emit datagramReceived(QByteArray(reinterpret_cast<const char*>(data), int(length)));

    const auto size = std::size_t(length);
    PacketHeader header;
    if (!header.decode(data, size)) {
        return;
    }
    if (header.status != 0) {
        reportControllerError(header.code, header.status);
        return;
    }
    if (header.flags == kFlagsNotProcessed) {
        return;
    }
    switch (header.code & 0xFF) {
    case CMD_ADC:
        handleAdc(data, size);
        break;
    case CMD_PWM_CONTROL:
        handlePwmControl(data, size);
        break;
    case CMD_GET_ZOZIDE_SETTINGS:
        handleSettings(data, size);
        break;
    case CMD_GET_CORRECTION_LINE:
        handleCorrectionLine(data, size);
        break;
    case CMD_GET_TIMERS_CONFIG:
        handleTimers(data, size);
        break;
    case CMD_GET_DEVICE_PARAMETRS:
        handleDeviceParameters(data, size);
        break;
    case CMD_IP_ADDRESS:
        handleNetworkSettings(data, size);
        break;
    case CMD_CNTRL_TASK:
        handleControlTask(data, size);
        break;
    default:
        break;
    }
}

bool FClient::isSelected() const
{
    return m_data != nullptr && m_data->selectedController == int(m_index);
}

void FClient::reportControllerError(quint16 code, quint16 status)
{
    if (m_data == nullptr) {
        return;
    }
    const QString text = tr("Error ") + QString::number(status) + tr(" in Command 0x") +
                         QString::number(code & 0xFF, 16);
    m_data->showStatus(text);
    m_data->printLog(text, QStringLiteral("E"));
}

// Live values, or one block of a recorded response while the graph tab is shown.
void FClient::handleAdc(const quint8* data, std::size_t length)
{
    if (m_data == nullptr) {
        return;
    }
    // Only the "Graph" tab collects response blocks; elsewhere the two 512-byte channels are
    // not read at all.
    const bool collectsBlocks = m_data->currentTabIndex == 4;
    AdcValue adc;
    if (!(collectsBlocks ? adc.decode(data, length) : adc.decodeHead(data, length))) {
        return;
    }
    cGlobalData& shared = *m_data;
    PageWidgets& pages = shared.pages;

    if (collectsBlocks) {
        const int block = adc.blockIndex;
        if (block > AdcValue::kLastBlock) {
            return;
        }
        const auto first = std::size_t(block) * std::size_t(AdcValue::kBlockSamples);
        std::copy(adc.responseChannel1.begin(), adc.responseChannel1.end(),
                  shared.responseChannel1.begin() + std::ptrdiff_t(first));
        std::copy(adc.responseChannel2.begin(), adc.responseChannel2.end(),
                  shared.responseChannel2.begin() + std::ptrdiff_t(first));
        if (pages.responseProgress != nullptr) {
            pages.responseProgress->setValue(block);
        }
        if (block == AdcValue::kLastBlock) {
            if (pages.responseProgress != nullptr) {
                pages.responseProgress->setValue(0);
            }
            emit ready_graphic();
        }
        return;
    }
    if (shared.currentTabIndex == 5) {
        // The sensor line sweep records the spool position of these answers; the tiles stay.
        if (std::isfinite(adc.position)) {
            shared.latestPosition = adc.position;
        }
        return;
    }

    if (std::isfinite(adc.position)) {
        shared.latestPosition = adc.position; // the procedures compute with it
    }
    setTile(pages.tileNampAdc, adc.adcNamp, 0);
    setTile(pages.tileDos0Adc, adc.adcDos0, 0);
    setTile(pages.tileCont3Adc, double(adc.dosPosition[1]), 1);
    setTile(pages.tileDos1Adc, adc.adcDos1, 0);
    setTile(pages.tileNampMa, double(adc.nampMilliamps), 2);
    setTile(pages.tilePwm, double(adc.pwm), 0);
    setTile(pages.tileDosToCurrent, double(adc.dosToCurrent), 1);

    for (int i = 0; i < PageWidgets::kRows; ++i) {
        const auto row = std::size_t(i);
        const cSwitcher* feedback = pages.feedbackOn[row];
        if (feedback != nullptr && feedback->status()) {
            setReadout(pages.readoutDos[row], fixed2(adc.dosPosition[row]), true);
            setReadout(pages.readoutPid[row], fixed2(adc.dosOutput[row]), true);
            setReadout(pages.readoutTask[row], fixed2(adc.dosTask[row]), true);
            setReadout(pages.readoutError[row], fixed2(adc.dosError[row]), true);
        } else {
            const QString dash = QStringLiteral("-");
            setReadout(pages.readoutTask[row], dash, false);
            setReadout(pages.readoutDos[row], dash, false);
            setReadout(pages.readoutError[row], dash, false);
            setReadout(pages.readoutPid[row], dash, false);
        }
    }
    // The stroke of the active channel is its upper calibration point.
    float stroke = 0;
    if (builders::activeChannelStroke(&shared, &stroke)) {
        shared.strokePlus = stroke;
        shared.strokeMinus = stroke;
    }

    if (adc.currentValuesFlag == 1) {
        setTile(pages.tileCurrent, double(adc.coilCurrent), 3);
        setTile(pages.tileDosCurrent, double(adc.dosCurrent), 3);
        setTile(pages.tilePowerDigital, double(adc.powerDigital), 1);
    }
}

void FClient::handlePwmControl(const quint8* data, std::size_t length)
{
    PositionCommand answer;
    if (!isSelected() || !answer.decode(data, length)) {
        return;
    }
    qCDebug(lcLink) << answer.echo << "->" << answer.position;
}

void FClient::handleSettings(const quint8* data, std::size_t length)
{
    ZozideSettings record;
    if (!isSelected() || !record.decode(data, length)) {
        return;
    }
    applySettings(record);
}

void FClient::handleCorrectionLine(const quint8* data, std::size_t length)
{
    CorrectionLine record;
    if (!isSelected() || !record.decode(data, length)) {
        return;
    }
    applyCorrectionLine(record);
}

void FClient::handleTimers(const quint8* data, std::size_t length)
{
    TimerConfigAllValue record;
    if (!isSelected() || !record.decode(data, length)) {
        return;
    }
    applyTimers(record);
}

void FClient::handleDeviceParameters(const quint8* data, std::size_t length)
{
    DeviceParameters parameters;
    if (!isSelected() || !parameters.decode(data, length)) {
        return;
    }
    m_data->printInfo(QStringLiteral("S/N: ") + parameters.serialText());
    m_data->printInfo(QStringLiteral("SW Version: ") + QString::number(parameters.softwareVersion));
}

void FClient::handleNetworkSettings(const quint8* data, std::size_t length)
{
    IpAddressCommand answer;
    if (!isSelected() || !answer.decode(data, length)) {
        return;
    }
    m_data->printInfo(QStringLiteral("Netword settings: ") +
                      (answer.result == 0 ? QStringLiteral("GOOD") : QStringLiteral("ERROR")));
}

// Link state of this client's controller, its task and position labels (every second answer)
// and, on every 51st answer, the ranges of the task sliders.
void FClient::handleControlTask(const quint8* data, std::size_t length)
{
    ControlTask answer;
    if (m_data == nullptr || !answer.decode(data, length)) {
        return;
    }
    if (m_index >= cGlobalData::kMaxControllers) {
        return;
    }
    const auto n = std::size_t(m_index);
    cGlobalData& shared = *m_data;

    shared.missCounter[n] = 0;

    m_displayToggle = m_displayToggle == 0 ? 1 : 0;
    if (m_displayToggle == 0) {
        if (QLabel* task = shared.labelControlTask[n]) {
            task->setText(fixed2(answer.task));
        }
        if (QLabel* dos = shared.labelControlDos[n]) {
            dos->setText(fixed2(answer.position));
        }
    }

    if (QLedIndicator* led = shared.ledNetConnected[n]) {
        if (!led->state()) {
            led->setState(true);
        }
    }

    if (m_rangeCounter >= kRangeUpdateEvery) {
        m_rangeCounter = 0;
        updateTaskRanges(answer.strokeNegative, answer.strokePositive);
    } else {
        ++m_rangeCounter;
    }
}

void FClient::updateTaskRanges(float strokeNegative, float strokePositive)
{
    cGlobalData& shared = *m_data;
    if (QSlider* own = shared.sliderControlTask[std::size_t(m_index)]) {
        own->setRange(-hundredths(strokeNegative), hundredths(strokePositive));
    }

    // The range is common when every lit controller's slider has the range of the first lit
    // one and neither end is zero.
    bool common = false;
    int minimum = 0;
    int maximum = 0;
    bool first = true;
    for (int i = 0; i < cGlobalData::kMaxControllers; ++i) {
        const QLedIndicator* led = shared.ledNetConnected[std::size_t(i)];
        if (led == nullptr || !led->state()) {
            continue;
        }
        const QSlider* slider = shared.sliderControlTask[std::size_t(i)];
        if (slider == nullptr) {
            common = false;
            break;
        }
        if (first) {
            first = false;
            minimum = slider->minimum();
            maximum = slider->maximum();
            common = minimum != 0 && maximum != 0;
            if (!common) {
                break;
            }
        } else if (slider->minimum() != minimum || slider->maximum() != maximum) {
            common = false;
            break;
        }
    }

    QSlider* group = shared.sliderMultiTask;
    cSwitcher* synchro = shared.switchSynchro;
    if (common) {
        if (group != nullptr) {
            group->setRange(minimum, maximum);
            group->setEnabled(true);
        }
        if (synchro != nullptr) {
            synchro->setEnabled(true);
        }
    } else {
        if (group != nullptr) {
            group->setEnabled(false);
        }
        if (synchro != nullptr) {
            synchro->setEnabled(false);
            synchro->changeStatus(false);
        }
        if (group != nullptr) {
            group->setRange(0, 0);
            group->setValue(0);
        }
    }
}
