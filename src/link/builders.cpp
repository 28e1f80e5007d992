#include "link/builders.h"

#include "app/globaldata.h"
#include "link/fclient.h"
#include "link/records.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <cmath>
#include <limits>

namespace {

constexpr int kRows = PageWidgets::kRows;
/// Allowance, in hundredths, for binary representation error when cutting to 2 decimals.
constexpr double kFloorAllowance = 1e-6;

// ---------------------------------------------------------------------------------------------
// Field-to-source mapping of ZozideSettings. Builders and appliers both walk these tables, so
// a field and its source are named once.
// ---------------------------------------------------------------------------------------------

/// A per-row (or per-column) float kept in LocalSettings and shown by a parameter button.
struct RowBinding {
    float& (*record)(ZozideSettings&, int);
    float& (*local)(LocalSettings&, int);
    cParameter* (*widget)(const PageWidgets&, int);
};

// In the order the settings view refresh sets them.
const RowBinding kRowBindings[] = {
    {[](ZozideSettings& r, int i) -> float& { return r.kd[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.kd[i]; },
     [](const PageWidgets& p, int i) { return p.kd[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.ku[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.ku[i]; },
     [](const PageWidgets& p, int i) { return p.ku[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.kp[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.kp[i]; },
     [](const PageWidgets& p, int i) { return p.kp[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.kuPercent[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.kuPercent[i]; },
     [](const PageWidgets& p, int i) { return p.kuPercent[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.kus[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.kus[i]; },
     [](const PageWidgets& p, int i) { return p.kus[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.aos[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.aos[i]; },
     [](const PageWidgets& p, int i) { return p.aos[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.aosSmall[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.aosSmall[i]; },
     [](const PageWidgets& p, int i) { return p.aosSmall[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.ask[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.ask[i]; },
     [](const PageWidgets& p, int i) { return p.ask[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.ausk[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.ausk[i]; },
     [](const PageWidgets& p, int i) { return p.ausk[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.nolAdc[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.nolAdc[i]; },
     [](const PageWidgets& p, int i) { return p.nolAdc[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.mmMinus[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.mmMinus[i]; },
     [](const PageWidgets& p, int i) { return p.mmMinus[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.mmPlus[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.mmPlus[i]; },
     [](const PageWidgets& p, int i) { return p.mmPlus[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.kos[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.kos[i]; },
     [](const PageWidgets& p, int i) { return p.kos[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.adcMinus[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.adcMinus[i][0]; },
     [](const PageWidgets& p, int i) { return p.adcMinus[size_t(i)]; }},
    {[](ZozideSettings& r, int i) -> float& { return r.adcPlus[size_t(i)]; },
     [](LocalSettings& s, int i) -> float& { return s.adcPlus[i][0]; },
     [](const PageWidgets& p, int i) { return p.adcPlus[size_t(i)]; }},
};

/// A single float kept in LocalSettings, shown by a parameter button (or by nothing).
struct ScalarBinding {
    float ZozideSettings::*record;
    float LocalSettings::*local;
    cParameter* PageWidgets::*widget; ///< null: no widget shows it
};

// PWM limits, in refresh order.
const ScalarBinding kPwmBindings[] = {
    {&ZozideSettings::pwmMinus, &LocalSettings::pwmMinus, &PageWidgets::pwmMinus},
    {&ZozideSettings::pwmPlus, &LocalSettings::pwmPlus, &PageWidgets::pwmPlus},
};

// Input-signal calibration, in refresh order.
const ScalarBinding kNampBindings[] = {
    {&ZozideSettings::nampAdcMinus, &LocalSettings::nampAdcMinus, &PageWidgets::nampAdcMinus},
    {&ZozideSettings::nampAdcPlus, &LocalSettings::nampAdcPlus, &PageWidgets::nampAdcPlus},
    {&ZozideSettings::nampAdcZero, &LocalSettings::nampAdcZero, &PageWidgets::nampAdcZero},
    {&ZozideSettings::nampValPlus, &LocalSettings::nampValPlus, &PageWidgets::nampValPlus},
    {&ZozideSettings::suppression, &LocalSettings::suppression, &PageWidgets::suppression},
    {&ZozideSettings::nampValMinus, &LocalSettings::nampValMinus, &PageWidgets::nampValMinus},
};

// Carried values no page shows.
const ScalarBinding kCarriedBindings[] = {
    {&ZozideSettings::spareValue, &LocalSettings::spareValue, nullptr},
};

/// A float kept in LocalSettings whose button shows it as plain text ("DAC 4mA ", "DAC 20mA ").
struct TextButtonBinding {
    float ZozideSettings::*record;
    float LocalSettings::*local;
    QPushButton* PageWidgets::*button;
};

const TextButtonBinding kDacBindings[] = {
    {&ZozideSettings::dac4mA, &LocalSettings::dac4mA, &PageWidgets::dac4mA},
    {&ZozideSettings::dac20mA, &LocalSettings::dac20mA, &PageWidgets::dac20mA},
};

/// A level kept in LocalSettings, put on a slider and shown on the slider's tile.
struct LevelBinding {
    float ZozideSettings::*record;
    float LocalSettings::*local;
    QSlider* PageWidgets::*slider;
    cSpindleMeasure* PageWidgets::*tile;
};

// In refresh order: "DOS 0 Amplify", "DOS 1 Amplify", "Drive Level", "DOS Offset", "Offset NAMP".
const LevelBinding kLevelBindings[] = {
    {&ZozideSettings::resistor1, &LocalSettings::resistor1, &PageWidgets::sliderResistor1,
     &PageWidgets::tileResistor1},
    {&ZozideSettings::resistor2, &LocalSettings::resistor2, &PageWidgets::sliderResistor2,
     &PageWidgets::tileResistor2},
    {&ZozideSettings::driveLevel, &LocalSettings::driveLevel, &PageWidgets::sliderDriveLevel,
     &PageWidgets::tileDriveLevel},
    {&ZozideSettings::dacTestLevel, &LocalSettings::dacTestLevel, &PageWidgets::sliderDosOffset,
     &PageWidgets::tileDosOffset},
    {&ZozideSettings::dacControlLevel, &LocalSettings::dacControlLevel,
     &PageWidgets::sliderDacControl, &PageWidgets::tileDacControl},
};

/// A 0/1 byte that is the state of one switcher.
struct SwitchBinding {
    quint8 ZozideSettings::*record;
    cSwitcher* PageWidgets::*widget;
};

const SwitchBinding kCurrentOutputSwitch = {&ZozideSettings::currentOutputFromFeedback,
                                            &PageWidgets::dosToCurrent};
// "Task by inp. signal", "Inversion signal", "Task by Ethernet", in refresh order.
const SwitchBinding kTaskSwitches[] = {
    {&ZozideSettings::taskByInputSignal, &PageWidgets::taskByInputSignal},
    {&ZozideSettings::inputInverted, &PageWidgets::inversionSignal},
    {&ZozideSettings::taskByEthernet, &PageWidgets::taskByEthernet},
};
// "Reset Divider", "STOP DRIVE", "Correction On/Off", in refresh order.
const SwitchBinding kDriveSwitches[] = {
    {&ZozideSettings::dividerReset, &PageWidgets::resetDivider},
    {&ZozideSettings::driveStopped, &PageWidgets::stopDrive},
    {&ZozideSettings::correctionOn, &PageWidgets::correctionOn},
};
// No-sensing zone: "No Sensing Zone -, mA", "No Sensing Zone +, mA" in refresh order, then
// "No Sensing Zone(On/Off)".
const ScalarBinding kNoSensingZoneParameters[] = {
    {&ZozideSettings::noSensingZoneMinus, nullptr, &PageWidgets::noSensingZoneMinus},
    {&ZozideSettings::noSensingZonePlus, nullptr, &PageWidgets::noSensingZonePlus},
};
const SwitchBinding kNoSensingZoneSwitch = {&ZozideSettings::noSensingZoneOn,
                                            &PageWidgets::noSensingZoneOn};
const SwitchBinding kMotorImitationSwitch = {&ZozideSettings::motorImitation,
                                             &PageWidgets::motorImitation};

// ---------------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------------

/// Truncation towards zero into [low, high]; NaN gives 0. A plain cast of an out-of-range
/// double is undefined behaviour, and a record or a button may hold anything.
qint64 truncClamped(double value, qint64 low, qint64 high)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    if (t <= double(low)) {
        return low;
    }
    if (t >= double(high)) {
        return high;
    }
    return qint64(t);
}

qint32 truncToInt32(double value)
{
    return qint32(truncClamped(value, std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::max()));
}

quint8 truncToByte(double value)
{
    return quint8(truncClamped(value, 0, 255));
}

quint8 switchByte(const cSwitcher* sw)
{
    return sw->status() ? 1 : 0;
}

void setSwitch(cSwitcher* sw, quint8 byte)
{
    if (sw != nullptr) {
        sw->changeStatus(byte != 0);
    }
}

void setParameter(cParameter* parameter, double value)
{
    if (parameter != nullptr) {
        parameter->setValue(value);
    }
}

/// Sets a parameter button from a received record. A value the button refuses (not finite or
/// outside its range) leaves the button as it was and the log names the record and the field;
/// a value the button already shows is no refusal (a fresh "Count of points" shows 0).
void setParameterChecked(cGlobalData* data, cParameter* parameter, double value,
                         const QString& record, const QString& field)
{
    if (parameter == nullptr || parameter->setValue(value) || parameter->value() == value) {
        return;
    }
    data->printLog(QCoreApplication::translate("builders", "%1: %2 = %3 refused, kept %4")
                       .arg(record, field, QString::number(value), parameter->text()),
                   QStringLiteral("W"));
}

/// Marks the shared data as "a record is being applied" for its lifetime (nesting allowed).
class ApplyingRecordScope {
public:
    explicit ApplyingRecordScope(cGlobalData* data)
        : m_data(data)
        , m_previous(data->applyingRecord)
    {
        m_data->applyingRecord = true;
    }
    ~ApplyingRecordScope() { m_data->applyingRecord = m_previous; }
    ApplyingRecordScope(const ApplyingRecordScope&) = delete;
    ApplyingRecordScope& operator=(const ApplyingRecordScope&) = delete;

private:
    cGlobalData* m_data;
    bool m_previous;
};

void enable(QWidget* widget, bool enabled)
{
    if (widget != nullptr) {
        widget->setEnabled(enabled);
    }
}

void buildSwitch(const PageWidgets& pages, ZozideSettings* image, const SwitchBinding& binding)
{
    if (const cSwitcher* sw = pages.*binding.widget) {
        image->*binding.record = switchByte(sw);
    }
}

void applySwitch(const PageWidgets& pages, const ZozideSettings& record,
                 const SwitchBinding& binding)
{
    setSwitch(pages.*binding.widget, record.*binding.record);
}

void applyScalars(cGlobalData* data, const ZozideSettings& record, const ScalarBinding* begin,
                  const ScalarBinding* end)
{
    for (const ScalarBinding* b = begin; b != end; ++b) {
        const float value = record.*b->record;
        if (b->local != nullptr) {
            data->localSettings.*b->local = value;
        }
        if (b->widget != nullptr) {
            setParameter(data->pages.*b->widget, double(value));
        }
    }
}

void enableGraphFrames(const PageWidgets& pages, const std::array<bool, kRows>& on)
{
    for (QWidget* frame : pages.graphFrames) {
        enable(frame, false);
    }
    for (int i = kRows - 1; i >= 0; --i) {
        if (on[size_t(i)]) {
            enable(pages.graphFrames[size_t(i)], true);
            break;
        }
    }
}

/// The last record of one kind that was applied to the pages for a controller: received from
/// it, or loaded from a reserve copy while it was selected. The images are built on top of it,
/// so a field that no page shows (yet) goes back to the controller as it came, never as zero.
/// It belongs to one shared data object and one controller index; for any other selection it
/// is forgotten.
template <typename Record> struct ControllerRecord {
    QPointer<cGlobalData> owner;
    int controller = -1;
    bool valid = false;
    Record record;

    void remember(cGlobalData* data, const Record& applied)
    {
        owner = data;
        controller = data->selectedController;
        valid = true;
        record = applied;
    }
    void forget()
    {
        owner = nullptr;
        controller = -1;
        valid = false;
    }
    /// The record when it belongs to `data`'s selected controller; null (and forgotten)
    /// otherwise.
    const Record* baseFor(const cGlobalData* data)
    {
        if (!valid) {
            return nullptr;
        }
        if (data == nullptr || owner.isNull() || owner.data() != data ||
            controller != data->selectedController) {
            forget();
            return nullptr;
        }
        return &record;
    }
};

ControllerRecord<ZozideSettings>& settingsBase()
{
    static ControllerRecord<ZozideSettings> base;
    return base;
}

ControllerRecord<CorrectionLine>& correctionLineBase()
{
    static ControllerRecord<CorrectionLine> base;
    return base;
}

ControllerRecord<TimerConfigAllValue>& timersBase()
{
    static ControllerRecord<TimerConfigAllValue> base;
    return base;
}

/// A store command that would write fields the pages do not hold is not sent: the reason goes
/// to the status line and the log.
void holdStore(cGlobalData* data, const QString& reason)
{
    data->showStatus(reason);
    data->printLog(reason, QStringLiteral("W"));
}

/// The run-long settings send image; starts all zero.
ZozideSettings& settingsImage()
{
    static ZozideSettings image = [] {
        ZozideSettings zero;
        zero.header = PacketHeader{};
        return zero;
    }();
    return image;
}

} // namespace

namespace builders {

void resetSettingsImage()
{
    ZozideSettings zero;
    zero.header = PacketHeader{};
    settingsImage() = zero;
    forgetControllerRecords();
}

void forgetControllerRecords()
{
    settingsBase().forget();
    correctionLineBase().forget();
    timersBase().forget();
}

bool hasSettingsBase(const cGlobalData* data)
{
    return settingsBase().baseFor(data) != nullptr;
}

bool hasCorrectionLineBase(const cGlobalData* data)
{
    return correctionLineBase().baseFor(data) != nullptr;
}

bool hasTimersBase(const cGlobalData* data)
{
    return timersBase().baseFor(data) != nullptr;
}

QByteArray buildSettingsImage(cGlobalData* data)
{
    ZozideSettings& image = settingsImage();
    if (data != nullptr) {
        if (const ZozideSettings* base = settingsBase().baseFor(data)) {
            image = *base;
            image.header = PacketHeader{};
        }
        LocalSettings& local = data->localSettings;
        const PageWidgets& pages = data->pages;

        for (const RowBinding& b : kRowBindings) {
            for (int i = 0; i < kRows; ++i) {
                b.record(image, i) = b.local(local, i);
            }
        }
        for (const ScalarBinding& b : kPwmBindings) {
            image.*b.record = local.*b.local;
        }
        for (const ScalarBinding& b : kNampBindings) {
            image.*b.record = local.*b.local;
        }
        for (const ScalarBinding& b : kCarriedBindings) {
            image.*b.record = local.*b.local;
        }
        for (const TextButtonBinding& b : kDacBindings) {
            image.*b.record = local.*b.local;
        }
        for (const LevelBinding& b : kLevelBindings) {
            image.*b.record = local.*b.local;
        }

        for (int i = 0; i < kRows; ++i) {
            if (const cSwitcher* sw = pages.feedbackOn[size_t(i)]) {
                image.feedbackEnabled[size_t(i)] = switchByte(sw);
            }
            // The task travels cut to 2 decimals (rounded down). The button shows 2 decimals,
            // but its value in binary may lie just below the number shown (0.29 is
            // 0.28999...), which a plain floor would turn into 0.28: a tiny allowance keeps
            // the number the operator sees.
            if (const cParameter* task = pages.task[size_t(i)]) {
                image.task[size_t(i)] =
                    float(std::floor(task->value() * 100.0 + kFloorAllowance) / 100.0);
            }
        }
        buildSwitch(pages, &image, kCurrentOutputSwitch);
        for (const SwitchBinding& b : kTaskSwitches) {
            buildSwitch(pages, &image, b);
        }
        // The first range switcher that is on; none on keeps the last value.
        for (int k = 0; k < PageWidgets::kInputRanges; ++k) {
            const cSwitcher* sw = pages.inputRange[size_t(k)];
            if (sw != nullptr && sw->status()) {
                image.inputRange = quint8(k);
                break;
            }
        }
        for (const SwitchBinding& b : kDriveSwitches) {
            buildSwitch(pages, &image, b);
        }
        for (const ScalarBinding& b : kNoSensingZoneParameters) {
            if (const cParameter* parameter = pages.*b.widget) {
                image.*b.record = float(parameter->value());
            }
        }
        buildSwitch(pages, &image, kNoSensingZoneSwitch);
        if (pages.motorImitation != nullptr) {
            buildSwitch(pages, &image, kMotorImitationSwitch);
        } else {
            // The switcher's state is mirrored in graphCoefEng.
            image.motorImitation = local.graphCoefEng != 0.0f ? 1 : 0;
        }
    }
    return encodeRecord(image);
}

QByteArray buildCorrectionLineImage(const cGlobalData* data)
{
    CorrectionLine line;
    if (const CorrectionLine* base = correctionLineBase().baseFor(data)) {
        line = *base;
    }
    if (data != nullptr) {
        const PageWidgets& pages = data->pages;
        const auto take = [](const cParameter* parameter, float* field) {
            if (parameter != nullptr) {
                *field = float(parameter->value());
            }
        };
        for (int j = 0; j < CorrectionLine::kPoints; ++j) {
            CorrectionPoint& point = line.points[size_t(j)];
            take(pages.corrCurrent[size_t(j)], &point.current);
            take(pages.corrOilFlow[size_t(j)], &point.oilFlow);
            take(pages.corrCorrection[size_t(j)], &point.correction);
        }
        take(pages.corrTilt, &line.tilt);
        take(pages.corrOffsetY, &line.offsetY);
        if (pages.corrCount != nullptr) {
            line.count = truncToByte(pages.corrCount->value());
        }
    }
    line.header = PacketHeader{CMD_SET_CORRECTION_LINE, quint16(CorrectionLine::kSize)};
    return encodeRecord(line);
}

QByteArray buildTimersImage(const cGlobalData* data)
{
    TimerConfigAllValue timers;
    if (const TimerConfigAllValue* base = timersBase().baseFor(data)) {
        timers = *base;
    }
    if (data != nullptr) {
        const PageWidgets& pages = data->pages;
        const auto take = [](const cParameter* parameter, qint32* field) {
            if (parameter != nullptr) {
                *field = truncToInt32(parameter->value());
            }
        };
        for (int t = 0; t < TimerConfigAllValue::kTimers; ++t) {
            const auto ti = size_t(t);
            if (const cParameter* order = pages.timerStartOrder[ti]) {
                timers.startOrder[ti] = truncToByte(order->value());
            }
            TimerConfig& timer = timers.timers[ti];
            take(pages.timerPrescaler[ti], &timer.prescaler);
            take(pages.timerPeriod[ti], &timer.period);
            take(pages.timerClockDivision[ti], &timer.clockDivision);
            for (int c = 0; c < TimerConfig::kChannels; ++c) {
                const auto ci = size_t(c);
                TimerChannel& channel = timer.channels[ci];
                if (const QLineEdit* name = pages.channelName[ti][ci]) {
                    channel.setNameText(name->text());
                }
                take(pages.channelPulse[ti][ci], &channel.pulse);
                take(pages.channelDelay[ti][ci], &channel.delay);
                if (const cSwitcher* polar = pages.channelPolar[ti][ci]) {
                    channel.polar = switchByte(polar);
                }
                if (const cSwitcher* en = pages.channelEn[ti][ci]) {
                    channel.en = switchByte(en);
                }
            }
        }
    }
    timers.header = PacketHeader{CMD_SET_TIMERS_CONFIG, quint16(TimerConfigAllValue::kSize)};
    return encodeRecord(timers);
}

void applySettingsRecord(cGlobalData* data, const ZozideSettings& record)
{
    if (data == nullptr) {
        return;
    }
    const ApplyingRecordScope applying(data);
    settingsBase().remember(data, record);
    LocalSettings& local = data->localSettings;
    const PageWidgets& pages = data->pages;
    ZozideSettings source = record; // the row accessors hand out references

    // 1. Rows and columns: coefficients and calibration, the TASK buttons, the "OC" switchers.
    std::array<bool, kRows> feedbackOn{};
    for (int i = 0; i < kRows; ++i) {
        for (const RowBinding& b : kRowBindings) {
            const float value = b.record(source, i);
            b.local(local, i) = value;
            setParameter(b.widget(pages, i), double(value));
        }
        setParameterChecked(
            data, pages.task[size_t(i)], double(record.task[size_t(i)]),
            QStringLiteral("ZozideSettings"),
            QCoreApplication::translate("builders", "\"TASK\" of column %1").arg(i + 1));
        feedbackOn[size_t(i)] = record.feedbackEnabled[size_t(i)] != 0;
        setSwitch(pages.feedbackOn[size_t(i)], record.feedbackEnabled[size_t(i)]);
    }
    // 2. Wiring picture.
    builders::showWiringScheme(pages.schemeLabel, feedbackOn[0], feedbackOn[1], feedbackOn[2]);
    // 3. PWM limits.
    applyScalars(data, record, std::begin(kPwmBindings), std::end(kPwmBindings));
    // 4. DAC points, shown as plain numbers.
    for (const TextButtonBinding& b : kDacBindings) {
        const float value = record.*b.record;
        local.*b.local = value;
        if (QPushButton* button = pages.*b.button) {
            button->setText(QString::number(double(value), 'g', 6));
        }
    }
    // 5. 4..20 mA output from the feedback sensor.
    applySwitch(pages, record, kCurrentOutputSwitch);
    // 6. Input-signal calibration.
    applyScalars(data, record, std::begin(kNampBindings), std::end(kNampBindings));
    // Carried values go back where they came from.
    applyScalars(data, record, std::begin(kCarriedBindings), std::end(kCarriedBindings));
    // 7. Task source and polarity; "Task by PID" is on when neither other source is.
    for (const SwitchBinding& b : kTaskSwitches) {
        applySwitch(pages, record, b);
    }
    if (pages.taskByPid != nullptr) {
        pages.taskByPid->changeStatus(record.taskByInputSignal == 0 && record.taskByEthernet == 0);
    }
    // 8. Input range: a known index switches that one on and the others off; any other value
    // leaves the switchers alone.
    if (record.inputRange < PageWidgets::kInputRanges) {
        for (int k = 0; k < PageWidgets::kInputRanges; ++k) {
            if (cSwitcher* sw = pages.inputRange[size_t(k)]) {
                sw->changeStatus(k == record.inputRange);
            }
        }
    }
    // 9. Levels: stored first, then the slider moves (its page slot may run and read them).
    for (const LevelBinding& b : kLevelBindings) {
        const float value = record.*b.record;
        local.*b.local = value;
        if (QSlider* slider = pages.*b.slider) {
            slider->setValue(truncToInt32(double(value)));
        }
        if (cSpindleMeasure* tile = pages.*b.tile) {
            tile->setValue(double(value), 0);
        }
    }
    // 10. Drive switches, correction, no-sensing zone.
    for (const SwitchBinding& b : kDriveSwitches) {
        applySwitch(pages, record, b);
    }
    // These two are read back from their buttons: a value a button refuses is named in the log
    // (the button's value is what the next push carries).
    setParameterChecked(data, pages.noSensingZoneMinus, double(record.noSensingZoneMinus),
                        QStringLiteral("ZozideSettings"),
                        QCoreApplication::translate("builders", "\"No Sensing Zone -, mA\""));
    setParameterChecked(data, pages.noSensingZonePlus, double(record.noSensingZonePlus),
                        QStringLiteral("ZozideSettings"),
                        QCoreApplication::translate("builders", "\"No Sensing Zone +, mA\""));
    applySwitch(pages, record, kNoSensingZoneSwitch);
    // 11. Settings have arrived: they may be stored, saved to file and calibrated.
    data->pagesHoldControllerSettings = true;
    enable(pages.saveToZozide, true);
    enable(pages.settingsSaveToFile, true);
    enable(pages.autoCalibrate, true);
    // 12. Motor imitation (mirrored in graphCoefEng); the PID task group only without it.
    applySwitch(pages, record, kMotorImitationSwitch);
    const bool imitation = record.motorImitation != 0;
    local.graphCoefEng = imitation ? 1.0f : 0.0f;
    for (QWidget* group : pages.pidTaskGroups) {
        enable(group, !imitation);
    }
    // 13. Regulator frames.
    enableGraphFrames(pages, feedbackOn);
}

void applyCorrectionLineRecord(cGlobalData* data, const CorrectionLine& record)
{
    if (data == nullptr) {
        return;
    }
    const ApplyingRecordScope applying(data);
    correctionLineBase().remember(data, record);
    const PageWidgets& pages = data->pages;
    const QString name = QStringLiteral("CorrectionLine");
    for (int j = 0; j < CorrectionLine::kPoints; ++j) {
        const CorrectionPoint& point = record.points[size_t(j)];
        const QString where = (j < CorrectionLine::kPointsPerLine
                                   ? QCoreApplication::translate("builders", "Up Line")
                                   : QCoreApplication::translate("builders", "Down Line")) +
                              QLatin1Char(' ') +
                              QString::number(j % CorrectionLine::kPointsPerLine + 1);
        setParameterChecked(
            data, pages.corrCurrent[size_t(j)], double(point.current), name,
            QCoreApplication::translate("builders", "\"Current, mA\" of point %1").arg(where));
        setParameterChecked(
            data, pages.corrOilFlow[size_t(j)], double(point.oilFlow), name,
            QCoreApplication::translate("builders", "\"Oil flow, l/min\" of point %1").arg(where));
        setParameterChecked(
            data, pages.corrCorrection[size_t(j)], double(point.correction), name,
            QCoreApplication::translate("builders", "\"Correction\" of point %1").arg(where));
    }
    setParameterChecked(data, pages.corrTilt, double(record.tilt), name,
                        QCoreApplication::translate("builders", "\"Tilt line\""));
    setParameterChecked(data, pages.corrOffsetY, double(record.offsetY), name,
                        QCoreApplication::translate("builders", "\"Offset Y, L/min\""));
    setParameterChecked(data, pages.corrCount, double(record.count), name,
                        QCoreApplication::translate("builders", "\"Count of points\""));
    if (pages.correctionLineApplied) {
        pages.correctionLineApplied();
    }
}

void applyTimersRecord(cGlobalData* data, const TimerConfigAllValue& record)
{
    if (data == nullptr) {
        return;
    }
    const ApplyingRecordScope applying(data);
    timersBase().remember(data, record);
    const PageWidgets& pages = data->pages;
    const QString name = QStringLiteral("TimerConfigAllValue");
    for (int t = 0; t < TimerConfigAllValue::kTimers; ++t) {
        const auto ti = size_t(t);
        const TimerConfig& timer = record.timers[ti];
        const auto ofTimer = [t](const char* field) {
            return QCoreApplication::translate("builders", "%1 of timer %2")
                .arg(QCoreApplication::translate("builders", field), QString::number(t + 1));
        };
        setParameterChecked(data, pages.timerStartOrder[ti], double(record.startOrder[ti]), name,
                            ofTimer(QT_TRANSLATE_NOOP("builders", "\"Start Order\"")));
        setParameterChecked(data, pages.timerPrescaler[ti], double(timer.prescaler), name,
                            ofTimer(QT_TRANSLATE_NOOP("builders", "\"Prescaler\"")));
        setParameterChecked(data, pages.timerPeriod[ti], double(timer.period), name,
                            ofTimer(QT_TRANSLATE_NOOP("builders", "\"Period\"")));
        setParameterChecked(data, pages.timerClockDivision[ti], double(timer.clockDivision), name,
                            ofTimer(QT_TRANSLATE_NOOP("builders", "\"Clock Division\"")));
        for (int c = 0; c < TimerConfig::kChannels; ++c) {
            const auto ci = size_t(c);
            const TimerChannel& channel = timer.channels[ci];
            if (QLineEdit* edit = pages.channelName[ti][ci]) {
                edit->setText(channel.nameText());
            }
            const auto ofChannel = [t, c](const char* field) {
                return QCoreApplication::translate("builders", "%1 of timer %2, channel %3")
                    .arg(QCoreApplication::translate("builders", field), QString::number(t + 1),
                         QString::number(c + 1));
            };
            setParameterChecked(data, pages.channelPulse[ti][ci], double(channel.pulse), name,
                                ofChannel(QT_TRANSLATE_NOOP("builders", "\"Pulse\"")));
            setParameterChecked(data, pages.channelDelay[ti][ci], double(channel.delay), name,
                                ofChannel(QT_TRANSLATE_NOOP("builders", "\"Delay\"")));
            setSwitch(pages.channelPolar[ti][ci], channel.polar != 0 ? 1 : 0);
            setSwitch(pages.channelEn[ti][ci], channel.en);
        }
    }
    // A timer configuration has arrived: it may be stored, saved to file and strobed.
    bool saveEnabled = true;
    if (pages.saveTimersConfig != nullptr) {
        pages.saveTimersConfig->setEnabled(true);
        saveEnabled = pages.saveTimersConfig->isEnabled();
    }
    enable(pages.timersSaveToFile, saveEnabled);
    enable(pages.autoStrob, saveEnabled);
}

QString wiringSchemePicture(bool row1, bool row2, bool row3)
{
    if (!row1) {
        return QString();
    }
    if (!row2 && !row3) {
        return QStringLiteral(":resource/images/scheme_1.png");
    }
    if (row2 && !row3) {
        return QStringLiteral(":resource/images/scheme_12.png");
    }
    if (row2 && row3) {
        return QStringLiteral(":resource/images/scheme_123.png");
    }
    return QStringLiteral(":resource/images/scheme_13.png");
}

QString noBackConnectionText()
{
    return QCoreApplication::translate(
        "FClient", "<img src=\":resource/images/broken-link.png\"/> No back connection");
}

void showWiringScheme(QLabel* label, bool row1, bool row2, bool row3)
{
    if (label == nullptr) {
        return;
    }
    const QString picture = wiringSchemePicture(row1, row2, row3);
    if (picture.isEmpty()) {
        label->setText(noBackConnectionText());
    } else {
        label->setPixmap(QPixmap(picture));
    }
}

bool activeChannelStroke(const cGlobalData* data, float* stroke)
{
    if (data == nullptr || stroke == nullptr) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < kRows; ++i) {
        const auto row = size_t(i);
        const cSwitcher* feedback = data->pages.feedbackOn[row];
        if (feedback == nullptr || !feedback->status()) {
            continue;
        }
        const cParameter* upper = data->pages.mmPlus[row];
        *stroke = upper != nullptr ? float(upper->value()) : data->localSettings.mmPlus[i];
        found = true;
    }
    return found;
}

void updateGraphFrames(cGlobalData* data)
{
    if (data == nullptr) {
        return;
    }
    std::array<bool, kRows> on{};
    for (int i = 0; i < kRows; ++i) {
        const cSwitcher* sw = data->pages.feedbackOn[size_t(i)];
        on[size_t(i)] = sw != nullptr && sw->status();
    }
    enableGraphFrames(data->pages, on);
}

} // namespace builders

// ---------------------------------------------------------------------------------------------
// FClient operations: build here, send through the selected controller's client.
// ---------------------------------------------------------------------------------------------

void FClient::buildSettings(bool store, QByteArray* out)
{
    QByteArray image = builders::buildSettingsImage(m_data);
    if (out != nullptr) {
        *out = image;
        return;
    }
    FClient* target = m_data != nullptr ? m_data->selectedClient() : nullptr;
    if (target == nullptr) {
        return;
    }
    auto* bytes = reinterpret_cast<quint8*>(image.data());
    if (store) {
        if (!builders::hasSettingsBase(m_data)) {
            holdStore(m_data,
                      tr("Settings not stored: no settings received from this controller yet"));
            return;
        }
        target->send_CMD_SET_ZOZIDE_SETTINGS(bytes);
    } else {
        target->send_CMD_TEMP_UPD_ZOZIDE_SETTINGS(bytes);
    }
}

void FClient::buildCorrectionLine(QByteArray* out)
{
    QByteArray image = builders::buildCorrectionLineImage(m_data);
    if (out != nullptr) {
        *out = image;
        return;
    }
    FClient* target = m_data != nullptr ? m_data->selectedClient() : nullptr;
    if (target == nullptr) {
        return;
    }
    if (!builders::hasCorrectionLineBase(m_data)) {
        holdStore(m_data, tr("Correction line not stored: none received from this controller yet"));
        return;
    }
    target->send_CMD_SET_CORRECTION_LINE(reinterpret_cast<quint8*>(image.data()));
}

void FClient::buildTimers(QByteArray* out)
{
    QByteArray image = builders::buildTimersImage(m_data);
    if (out != nullptr) {
        *out = image;
        return;
    }
    FClient* target = m_data != nullptr ? m_data->selectedClient() : nullptr;
    if (target == nullptr) {
        return;
    }
    if (!builders::hasTimersBase(m_data)) {
        holdStore(m_data, tr("Timers config not stored: none received from this controller yet"));
        return;
    }
    target->send_CMD_SET_TIMERS_CONFIG(reinterpret_cast<quint8*>(image.data()));
}

void FClient::applySettings(const ZozideSettings& record)
{
    builders::applySettingsRecord(m_data, record);
}

void FClient::applyCorrectionLine(const CorrectionLine& record)
{
    builders::applyCorrectionLineRecord(m_data, record);
}

void FClient::applyTimers(const TimerConfigAllValue& record)
{
    builders::applyTimersRecord(m_data, record);
}
