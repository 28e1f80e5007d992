/*
 * Simulates one controller, answering the tool's UDP commands from its own records and from a
 * model of the spool and its feedback sensors. Datagrams arrive in readPendingDatagrams, pass the
 * ignored-sender and loss checks, and go to handleDatagram. There the header and length are
 * checked and an injected status is applied if configured; otherwise the spool model is advanced
 * to the clock before the command acts. The working settings record, the front-end levels and the
 * network demand together decide the demand, the regulator's target and every reading. Stored
 * records are kept as raw datagrams and announced through storedRecordsChanged, and noise and loss
 * come from per-controller generators seeded from the options.
 */
#include "sim/simcontroller.h"

#include "link/boundedread.h"

#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Field by field; a NaN never compares equal, so inputs holding one are always worked out anew.
bool sameFrontEnd(const FrontEnd& a, const FrontEnd& b)
{
    return a.offsetDac == b.offsetDac && a.gainStep0 == b.gainStep0 && a.gainStep1 == b.gainStep1 &&
           a.emulation == b.emulation && a.strobeDelay == b.strobeDelay;
}

bool sameCalibration(const FeedbackCalibration& a, const FeedbackCalibration& b)
{
    // A change in any field drops the cached loop solution in regulatorTarget. As with
    // sameFrontEnd, a NaN field always counts as different.
    return a.zeroCode == b.zeroCode && a.upperCode == b.upperCode && a.lowerCode == b.lowerCode &&
           a.upperMm == b.upperMm && a.lowerMm == b.lowerMm && a.kos == b.kos;
}

constexpr double kPi = 3.14159265358979323846;

// Regulator and drive.
constexpr double kOmegaNominal = 2 * kPi * 80; // closed-loop natural frequency at factory Kp
constexpr double kSpringOmega = 2 * kPi * 40;  // spool returning to the spring centre
constexpr double kFactoryKp = 4.0;
constexpr double kFactoryKd = 0.02;
constexpr double kMaxSpeed = 150.0;        // mm/s
constexpr double kPwmPerMm = 4000.0;       // PWM units that hold the spool 1 true mm off centre
constexpr double kPwmFullScale = 2624.0;   // PWM range of the drive
constexpr double kFullDriveLevel = 4000.0; // drive level from which the full PWM range is free
constexpr double kHoldBand = 0.002;        // mm: a broken loop does not move on smaller errors
constexpr double kMaxAdvanceMs = 5000.0;   // longer gaps: the spool has long settled anyway

// Levels.
constexpr double kMaxDacLevel = 5250.0;
constexpr double kCenterDacLevel = 2625.0;
constexpr int kMaxDacCode = 4095;

// Input stage: the external signal as a fraction of the range moves the code by this much.
constexpr double kInputCodeZero = 2048.0;
constexpr double kInputCodeSpan = 1950.0;
// Each offset DAC step away from the centre 2625 moves the input code by 0.2, so a level of 2725
// adds 20 codes.
constexpr double kInputCodePerOffsetStep = 0.2;

// Current output: codes per mA and the output's own offset.
constexpr double kDacCodesPerMa = 197.5;
constexpr double kDacOffsetMa = 0.05;

// Noise (standard deviations).
constexpr double kSensorNoise = 0.5;    // codes
constexpr double kInputNoise = 0.8;     // codes
constexpr double kSupplyNoise = 0.05;   // V
constexpr double kCurrentNoise = 0.002; // A
constexpr double kOutputNoise = 0.005;  // mA

constexpr double kSupplyVoltage = 24.0;
constexpr double kCoilIdleCurrent = 0.03;
// At the full PWM of 2624 the coil draws 1.8 A above its idle current.
constexpr double kCoilCurrentPerPwm = 1.8 / kPwmFullScale;

// Factory calibration of the sensors: offset and gain as the factory left them.
constexpr double kFactoryOffsetDac = 2114;
constexpr int kFactoryGainStep = 244;
constexpr float kFactoryStroke = 0.5f;

double clampFinite(double value, double low, double high, double fallback = 0)
{
    return std::clamp(finiteOr(value, fallback), low, high);
}

int stepFromLevel(double value)
{
    // Truncates, then clamps: 244.9 gives 244 and -3 gives 0. A NaN counts as 0.
    return int(clampFinite(std::trunc(finiteOr(value, 0)), 0, 255));
}

void writeHeader(QByteArray* bytes, quint16 code, quint16 status)
{
    PacketHeader header;
    header.code = code;
    // The length field is the whole buffer's size, so callers must give the bytes their final size
    // before writing the header.
    header.length = quint16(bytes->size());
    header.flags = 0;
    header.status = status;
    header.encode(reinterpret_cast<unsigned char*>(bytes->data()), std::size_t(bytes->size()));
}

/// Size of the record that answers `code` (an answer has its command's length), or 0 for a
/// command that has no answer.
std::size_t answerSize(quint16 code)
{
    switch (code) {
    case CMD_ADC:
    case CMD_GET_ZOZIDE_SETTINGS:
    case CMD_GET_CORRECTION_LINE:
    case CMD_GET_TIMERS_CONFIG:
    case CMD_GET_DEVICE_PARAMETRS:
    case CMD_IP_ADDRESS:
    case CMD_CNTRL_TASK:
    case CMD_PWM_CONTROL:
        // handleDatagram uses this to size an injected-status answer like the normal answer to the
        // same command.
        return commandLength(code);
    default:
        return 0;
    }
}

QRandomGenerator seededGenerator(quint64 seed, int index, quint32 purpose)
{
    const quint32 words[] = {quint32(seed), quint32(seed >> 32), quint32(index), purpose};
    // The seed's two halves, the controller index and a purpose tag seed the generator. Each
    // controller and each use (1 for noise, 2 for loss) therefore gets its own repeatable stream.
    return QRandomGenerator(words, 4);
}

template <typename R> R decoded(const QByteArray& bytes)
{
    R record;
    // No decoding failure is checked here. The datagrams passed in have had their length checked
    // by handleDatagram or restoreStoredRecords.
    decodeRecord(bytes, &record);
    return record;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and memory
// ---------------------------------------------------------------------------------------------

SimController::SimController(int index, const SimOptions& options, QObject* parent)
    : QObject(parent)
    , m_index(index)
    , m_options(options)
    , m_sensors(options.strobeOptimum, options.sensorFault)
    , m_noiseRandom(seededGenerator(options.seed, index, 1))
    , m_lossRandom(seededGenerator(options.seed, index, 2))
{
    // The factory records are encoded as datagrams and go through restoreStoredRecords, the same
    // path a restore takes, so the working settings and timers are set up from them.
    StoredRecords factory;
    factory.settings = encodeRecord(factorySettings(options));
    factory.correctionLine = encodeRecord(factoryCorrectionLine());
    factory.timers = encodeRecord(factoryTimers(options));
    IpAddressCommand network;
    network.port = options.port;
    const quint32 ip = options.addressOf(index).toIPv4Address();
    // The IPv4 address goes into the record most significant byte first.
    network.ip = {quint8(ip >> 24), quint8(ip >> 16), quint8(ip >> 8), quint8(ip)};
    // The last byte is the index cut to 8 bits, which gives the same MAC that simulatedMac writes
    // into network.ini.
    network.mac = {0x02, 0x5A, 0x4F, 0x5A, 0x00, quint8(index)};
    factory.network = encodeRecord(network);
    restoreStoredRecords(factory);
}

SimController::~SimController() = default;

QString SimController::serialNumber() const
{
    // The number is one-based and padded to four digits, so index 0 gives ZS-SIM-0001.
    return QStringLiteral("ZS-SIM-%1").arg(m_index + 1, 4, 10, QLatin1Char('0'));
}

ZozideSettings SimController::factorySettings(const SimOptions& options)
{
    // The factory calibrated the sensors on a healthy front end at the strobe optimum: the
    // stored codes are what the sensors read at the ends of a 0.5 mm stroke.
    const SensorModel healthy(options.strobeOptimum, SensorFault::None);
    FrontEnd frontEnd;
    frontEnd.offsetDac = kFactoryOffsetDac;
    frontEnd.gainStep0 = kFactoryGainStep;
    frontEnd.gainStep1 = kFactoryGainStep;
    frontEnd.strobeDelay = options.strobeOptimum;

    ZozideSettings s;
    for (int row = 0; row < 2; ++row) {
        // Each sensor row stores the rounded codes read at the true centre and at ±0.5 mm. With
        // offset 2114 and step 244, row 0 reads about 2048, 3819 and 171, and row 1 reads 9 codes
        // higher.
        s.nolAdc[row] = float(std::round(healthy.code(row, frontEnd, 0)));
        s.adcPlus[row] = float(std::round(healthy.code(row, frontEnd, kFactoryStroke)));
        s.adcMinus[row] = float(std::round(healthy.code(row, frontEnd, -kFactoryStroke)));
    }
    // Row 2 is the input channel: its points are the input code's centre 2048 and the ends of its
    // ±1950 span.
    s.nolAdc[2] = float(kInputCodeZero);
    s.adcPlus[2] = float(kInputCodeZero + kInputCodeSpan);
    s.adcMinus[2] = float(kInputCodeZero - kInputCodeSpan);
    s.mmPlus = {kFactoryStroke, kFactoryStroke, kFactoryStroke};
    s.mmMinus = {kFactoryStroke, kFactoryStroke, kFactoryStroke};
    s.pwmPlus = 2400;
    s.pwmMinus = -2400;
    s.kp = {4.0f, 4.0f, 4.0f};
    s.kd = {0.02f, 0.02f, 0.02f};
    s.ku = {0.00015f, 0.00015f, 0.00015f};
    s.kuPercent = {20, 20, 20};
    s.kus = {100, 100, 100};
    s.aos = {500, 500, 500};
    s.aosSmall = {1.0f, 1.0f, 1.0f};
    s.ask = {2.0f, 2.0f, 2.0f};
    s.ausk = {0.05f, 0.05f, 0.05f};
    s.feedbackEnabled = {1, 0, 0};
    s.dac4mA = 780;
    s.dac20mA = 3940;
    s.currentOutputFromFeedback = 1;
    s.nampValPlus = 20;
    s.nampValMinus = 4;
    s.nampAdcPlus = float(kInputCodeZero + kInputCodeSpan);
    s.nampAdcMinus = float(kInputCodeZero - kInputCodeSpan);
    s.nampAdcZero = float(kInputCodeZero);
    s.taskByInputSignal = 0;
    s.inputRange = 3;
    s.inputInverted = 0;
    s.taskByEthernet = 1;
    s.resistor1 = kFactoryGainStep;
    s.resistor2 = kFactoryGainStep;
    s.driveLevel = 4000;
    s.dacTestLevel = float(kFactoryOffsetDac);
    s.dacControlLevel = float(kCenterDacLevel);
    s.spareValue = 0;
    s.task = {0, 0, 0};
    s.noSensingZonePlus = 0.1f;
    s.noSensingZoneMinus = -0.1f; // the negative side, as the "Line" tab shows it
    s.noSensingZoneOn = 0;
    s.suppression = 0.2f;
    s.kos = {1, 1, 1};
    s.motorImitation = 0;
    return s;
}

CorrectionLine SimController::factoryCorrectionLine()
{
    CorrectionLine line;
    line.header.code = CMD_SET_CORRECTION_LINE;
    // Currents 0 to 13.3 mA in steps of 0.7 mA, within the "Line" tab's -15..15 mA; every
    // value a number of tenths, as the tab shows and stores it, so the line survives a store
    // from the tool unchanged.
    const auto tenths = [](double value) { return float(std::lround(value)) / 10.0f; };
    for (int j = 0; j < CorrectionLine::kPointsPerLine; ++j) {
        // Flow rises from a small dead band; the down line runs back with some hysteresis.
        const int current = 7 * j; // tenths of a mA
        // Example: j = 5 is 35 tenths, which is 3.5 mA, with flow (35 - 10) * 2.6 = 65 stored as
        // 6.5. Below 1 mA the flow is 0.
        const double flow = std::max(0.0, (current - 10) * 2.6);
        line.points[std::size_t(j)] = {tenths(current), tenths(flow), 1.0f};
        // The down points run from the top current back to 0, each flow up to 8 tenths below the
        // up line's at the same current.
        const int downCurrent = 7 * (CorrectionLine::kPointsPerLine - 1 - j);
        const double downFlow = std::max(0.0, (downCurrent - 10) * 2.6 - 8.0);
        line.points[std::size_t(CorrectionLine::kPointsPerLine + j)] = {tenths(downCurrent),
                                                                        tenths(downFlow), 1.0f};
    }
    line.tilt = 1.0f;
    line.offsetY = 0.0f;
    line.count = CorrectionLine::kPointsPerLine;
    return line;
}

TimerConfigAllValue SimController::factoryTimers(const SimOptions& options)
{
    TimerConfigAllValue timers;
    timers.header.code = CMD_SET_TIMERS_CONFIG;
    timers.startOrder = {0, 1, 2, 3, 4};
    struct ChannelDefaults {
        const char* name;
        qint32 polar, pulse, delay;
        quint8 en;
    };
    struct TimerDefaults {
        qint32 prescaler, period, division;
        ChannelDefaults channels[4];
    };
    // The strobe delay starts at the sensor model's optimum, so the factory front end samples at
    // the carrier's peak. The clamp keeps it within 0..65535.
    const qint32 strobe = qint32(std::clamp(options.strobeOptimum, 0.0, 65535.0));
    const TimerDefaults defaults[TimerConfigAllValue::kTimers] = {
        {0,
         5248,
         0,
         {{"PWM A", 0, 0, 0, 1},
          {"PWM B", 1, 0, 0, 1},
          {"Coil ADC", 0, 100, 2600, 1},
          {"", 0, 0, 0, 0}}},
        {1,
         6000,
         0,
         {{"Strobe", 0, 120, strobe, 1},
          {"Excitation", 0, 3000, 0, 1},
          {"Excitation N", 1, 3000, 3000, 1},
          {"", 0, 0, 0, 0}}},
        {3,
         4200,
         0,
         {{"ADC trigger", 0, 20, 0, 1}, {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}}},
        {7,
         1000,
         1,
         {{"DAC 4-20mA", 0, 500, 0, 1}, {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}}},
        {0, 0, 0, {{"Spare", 0, 0, 0, 0}, {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}, {"", 0, 0, 0, 0}}},
    };
    for (int t = 0; t < TimerConfigAllValue::kTimers; ++t) {
        TimerConfig& timer = timers.timers[std::size_t(t)];
        timer.prescaler = defaults[t].prescaler;
        timer.period = defaults[t].period;
        timer.clockDivision = defaults[t].division;
        for (int c = 0; c < TimerConfig::kChannels; ++c) {
            TimerChannel& channel = timer.channels[std::size_t(c)];
            const ChannelDefaults& entry = defaults[t].channels[c];
            channel.setNameText(QString::fromLatin1(entry.name));
            channel.polar = entry.polar;
            channel.pulse = entry.pulse;
            channel.delay = entry.delay;
            channel.en = entry.en;
        }
    }
    return timers;
}

StoredRecords SimController::storedRecords() const
{
    // Returns the raw datagrams as last kept, so saving them and passing them to
    // restoreStoredRecords reproduces the same records.
    return {m_storedSettings, m_storedCorrectionLine, m_storedTimers, m_storedNetwork};
}

void SimController::restoreStoredRecords(const StoredRecords& records)
{
    // A record of any other length is skipped and the current one kept, so only full-size records
    // reach the decoder.
    if (std::size_t(records.settings.size()) == kZozideSettingsSize) {
        m_storedSettings = records.settings;
        // applySettings with store false leaves m_storedSettings alone, which is why it is
        // assigned just above.
        applySettings(records.settings, false);
    }
    if (std::size_t(records.correctionLine.size()) == kCorrectionLineSize) {
        m_storedCorrectionLine = records.correctionLine;
    }
    if (std::size_t(records.timers.size()) == kTimerConfigAllValueSize) {
        // applyTimers sets both the stored and the working timers.
        applyTimers(records.timers);
    }
    if (std::size_t(records.network.size()) == kIpAddressCommandSize) {
        m_storedNetwork = records.network;
    }
}

void SimController::applySettings(const QByteArray& datagram, bool store)
{
    // Every working field is replaced, including the tasks and the feedback selection. store only
    // decides whether the record also becomes the one GET returns.
    m_working = decoded<ZozideSettings>(datagram);
    if (store) {
        m_storedSettings = datagram;
    }
    // The settings record carries the levels that the small commands also set.
    m_frontEnd.offsetDac = clampFinite(m_working.dacTestLevel, 0, kMaxDacLevel);
    m_frontEnd.gainStep0 = stepFromLevel(m_working.resistor1);
    m_frontEnd.gainStep1 = stepFromLevel(m_working.resistor2);
    m_driveLevel = clampFinite(m_working.driveLevel, 0, kMaxDacLevel);
    // A non-finite level falls back to the centre 2625, where inputCode adds no offset.
    m_inputOffsetDac = clampFinite(m_working.dacControlLevel, 0, kMaxDacLevel, kCenterDacLevel);
    // These flags come from the record too, so a settings write overrides earlier STOP_DRIVE or
    // RESET_DIVIDER commands.
    m_driveStopped = m_working.driveStopped != 0;
    m_dividerReset = m_working.dividerReset != 0;
}

void SimController::applyTimers(const QByteArray& datagram)
{
    m_storedTimers = datagram;
    // Of the working timers only timer 1, channel 0's delay feeds the model, through frontEnd.
    m_workingTimers = decoded<TimerConfigAllValue>(datagram);
}

// ---------------------------------------------------------------------------------------------
// Protocol
// ---------------------------------------------------------------------------------------------

QByteArray SimController::answerHeaderOnly(quint16 code, quint16 status) const
{
    // The answer is a bare header carrying the code, its own length and the status, with no
    // payload.
    QByteArray bytes(int(kPacketHeaderSize), '\0');
    writeHeader(&bytes, code, status);
    return bytes;
}

QByteArray SimController::storedAnswer(const QByteArray& stored, quint16 code) const
{
    // The stored datagram goes back as it is, except for a fresh header with status 0 and flags 0.
    QByteArray bytes = stored;
    writeHeader(&bytes, code, 0);
    return bytes;
}

Handling SimController::handleDatagram(const QByteArray& datagram)
{
    Handling result;
    const auto* data = reinterpret_cast<const unsigned char*>(datagram.constData());
    const std::size_t size = std::size_t(datagram.size());

    PacketHeader header;
    if (!header.decode(data, size)) {
        result.outcome = QStringLiteral("dropped: shorter than a header");
        return result;
    }
    if (header.flags != 0 || header.status != 0) {
        // Answers and error reports are never answered: no two peers can ping-pong.
        result.outcome = QStringLiteral("dropped: flags or status set, not a command");
        return result;
    }
    const quint16 code = header.code;
    const std::size_t expected = commandLength(code);
    // commandLength gives 0 for codes it does not know. These get a header-only answer with the
    // unknown-command status and change nothing.
    if (expected == 0) {
        result.answer = answerHeaderOnly(code, kStatusUnknownCommand);
        result.outcome = QStringLiteral("unknown command: status %1").arg(kStatusUnknownCommand);
        return result;
    }
    // Both the datagram size and the header's length field must equal the command's fixed length.
    // Any mismatch gets a header-only bad-length answer.
    if (size != expected || header.length != size) {
        result.answer = answerHeaderOnly(code, kStatusBadLength);
        result.outcome =
            QStringLiteral("wrong length (%1 bytes, header %2, expected %3): status %4")
                .arg(size)
                .arg(header.length)
                .arg(expected)
                .arg(kStatusBadLength);
        return result;
    }
    const auto injected = m_options.errors.constFind(code);
    if (injected != m_options.errors.constEnd()) {
        // The refusal has the size of the normal answer, or of a header for commands that have
        // none, and is zero after the header. The controller's state and clock sync are left
        // untouched.
        const std::size_t recordSize = std::max(answerSize(code), kPacketHeaderSize);
        result.answer = QByteArray(int(recordSize), '\0');
        writeHeader(&result.answer, code, injected.value());
        result.outcome = QStringLiteral("refused: injected status %1").arg(injected.value());
        return result;
    }

    // The model catches up with the clock before the command acts, so a change takes effect at the
    // moment of arrival and readings reflect the elapsed time.
    syncToClock();
    result.acted = true;
    result.outcome = QStringLiteral("done");
    switch (code) {
    case CMD_MODEPINS:
        m_modePins = decoded<ModePinsCommand>(datagram).pins;
        break;
    case CMD_DAC:
        // The DAC code is held to 0..4095.
        m_dacCode = std::clamp(decoded<DacCommand>(datagram).code, 0, kMaxDacCode);
        break;
    case CMD_ADC:
        result.answer = adcAnswer();
        break;
    case CMD_STOP_DRIVE:
        m_driveStopped = decoded<SwitchCommand>(datagram).state != 0;
        break;
    case CMD_PWM_DRIVER_CONTROL:
        m_driveLevel = clampFinite(decoded<LevelCommand>(datagram).level, 0, kMaxDacLevel);
        break;
    case CMD_PWM_DAC_CONTROL:
        m_inputOffsetDac = clampFinite(decoded<LevelCommand>(datagram).level, 0, kMaxDacLevel);
        break;
    case CMD_PWM_ADC_EMULATE:
        m_frontEnd.emulation =
            clampFinite(decoded<LevelCommand>(datagram).level, -sensor::kEmulationFullScale,
                        sensor::kEmulationFullScale);
        break;
    case CMD_RESET_DIVIDER:
        m_dividerReset = decoded<SwitchCommand>(datagram).state != 0;
        break;
    case CMD_PWM_DAC_TEST:
        m_frontEnd.offsetDac = clampFinite(decoded<LevelCommand>(datagram).level, 0, kMaxDacLevel);
        break;
    case CMD_PID_START_TEST:
        // Records a whole response at once; the tool then reads it block by block through CMD_ADC.
        runStepTest();
        break;
    case CMD_PWM_CONTROL: {
        const PositionCommand command = decoded<PositionCommand>(datagram);
        // A non-finite position keeps the previous demand. The answer echoes the echo field and
        // reports the clamped demand, which can differ from the position sent.
        if (std::isfinite(command.position)) {
            m_networkDemand = command.position;
        }
        PositionCommand answer;
        answer.echo = command.echo;
        answer.position = float(demand());
        result.answer = encodeRecord(answer);
        writeHeader(&result.answer, code, 0);
        break;
    }
    case CMD_SET_ZOZIDE_SETTINGS:
        applySettings(datagram, true);
        // storedRecordsChanged is emitted only for the settings, correction line and timer writes
        // and for an accepted IP address.
        emit storedRecordsChanged(m_index);
        break;
    case CMD_GET_ZOZIDE_SETTINGS:
        result.answer = storedAnswer(m_storedSettings, code);
        break;
    case CMD_TEMP_UPD_ZOZIDE_SETTINGS:
        // A temporary update changes only the working settings, so GET still returns the last
        // stored record.
        applySettings(datagram, false);
        break;
    case CMD_TEST_DYNAMIC:
        runDynamicTest(decoded<TestDynamicCommand>(datagram));
        break;
    case CMD_RESISTOR: {
        const qint32 level = decoded<LevelCommand>(datagram).level;
        // The low byte sets sensor 0's step and the next byte sensor 1's; a level of 0xF4F4 sets
        // both to 244.
        m_frontEnd.gainStep0 = level & 0xFF;
        m_frontEnd.gainStep1 = (level >> 8) & 0xFF;
        break;
    }
    case CMD_SET_CORRECTION_LINE:
        // The line is stored as received, without decoding, and only GET reads it back.
        m_storedCorrectionLine = datagram;
        emit storedRecordsChanged(m_index);
        break;
    case CMD_GET_CORRECTION_LINE:
        result.answer = storedAnswer(m_storedCorrectionLine, code);
        break;
    case CMD_SET_TIMERS_CONFIG:
        applyTimers(datagram);
        emit storedRecordsChanged(m_index);
        break;
    case CMD_GET_TIMERS_CONFIG:
        result.answer = storedAnswer(m_storedTimers, code);
        break;
    case CMD_GET_DEVICE_PARAMETRS:
        result.answer = deviceParametersAnswer();
        break;
    case CMD_IP_ADDRESS:
        result.answer = ipAddressAnswer(decoded<IpAddressCommand>(datagram));
        break;
    case CMD_CNTRL_TASK: {
        const ControlTask command = decoded<ControlTask>(datagram);
        if (std::isfinite(command.task)) {
            m_networkDemand = command.task;
        }
        result.answer = controlTaskAnswer(code);
        break;
    }
    case CMD_CNTRL_DOS:
        // Accepted without effect: the tool has no sender for it.
        break;
    default:
        break;
    }
    // Any command with an answer reports "answered" instead of "done", and readPendingDatagrams
    // appends what happened to the bytes.
    if (!result.answer.isEmpty()) {
        result.outcome = QStringLiteral("answered");
    }
    return result;
}

QByteArray SimController::adcAnswer()
{
    AdcValue value;
    value.header.code = CMD_ADC;

    std::array<double, 3> codes{};
    // Noisy codes are rounded and clamped before conversion, so each position carries the same
    // noise as the code sent with it.
    codes[0] = std::clamp(std::round(channelCode(0) + noise(kSensorNoise)), 0.0, sensor::kMaxCode);
    codes[1] = std::clamp(std::round(channelCode(1) + noise(kSensorNoise)), 0.0, sensor::kMaxCode);
    const double suppression = clampFinite(m_working.suppression, 0, 1);
    // The input noise shrinks with the suppression setting: 0.2 leaves 80 % of 0.8 codes, and 1
    // removes it.
    codes[2] = std::clamp(std::round(inputCode() + noise(kInputNoise * (1 - suppression))), 0.0,
                          sensor::kMaxCode);
    std::array<double, 3> positions{};
    for (int i = 0; i < 3; ++i) {
        positions[std::size_t(i)] = calibration(i).position(codes[std::size_t(i)]);
    }

    const int active = activeChannel();
    // With no feedback row enabled, active is -1 and row 0's values are shown, but status bit 2
    // stays clear.
    const int shown = std::max(active, 0);
    const double demanded = demand();
    const double pwm = pwmOutput();

    value.adcNamp = quint16(codes[2]);
    value.adcDos0 = quint16(codes[0]);
    value.adcDos1 = quint16(codes[1]);
    value.position = float(positions[std::size_t(shown)]);
    value.pwm = float(pwm);
    value.nampMilliamps = float(inputValue(codes[2]));

    // 4..20 mA output: from the feedback position across the stroke, or the DAC code given.
    double outputCode = m_dacCode;
    // Example: strokes of 0.5 and 0.5 with position 0.25 give a fraction of 0.75. With 780 and
    // 3940 the code is 3150, which reads 3150 / 197.5 + 0.05, about 16.0 mA. A zero span uses the
    // middle, 0.5.
    if (m_working.currentOutputFromFeedback != 0) {
        const double upper = std::abs(finiteOr(m_working.mmPlus[std::size_t(shown)], 0));
        const double lower = std::abs(finiteOr(m_working.mmMinus[std::size_t(shown)], 0));
        const double span = upper + lower;
        const double fraction =
            span > 0 ? std::clamp((positions[std::size_t(shown)] + lower) / span, 0.0, 1.0) : 0.5;
        const double dac4 = finiteOr(m_working.dac4mA, 0);
        const double dac20 = finiteOr(m_working.dac20mA, 0);
        outputCode = std::clamp(dac4 + (dac20 - dac4) * fraction, 0.0, double(kMaxDacCode));
    }
    value.dosToCurrent =
        float(std::max(0.0, outputCode / kDacCodesPerMa + kDacOffsetMa + noise(kOutputNoise)));

    // Bit 0 means the drive is stopped, bit 1 that response blocks are waiting, and bit 2 that a
    // feedback row is enabled.
    value.statusByte = quint8((m_driveStopped ? 0x01 : 0) |
                              (pendingResponseBlocks() > 0 ? 0x02 : 0) | (active >= 0 ? 0x04 : 0));
    for (int i = 0; i < 3; ++i) {
        const std::size_t k = std::size_t(i);
        // Only the active row follows the live demand and output. Other rows report their own
        // TASK, clamped to ±1000, and zero output.
        const double task = i == active ? demanded : clampFinite(m_working.task[k], -1000, 1000);
        value.dosPosition[k] = float(positions[k]);
        value.dosTask[k] = float(task);
        value.dosOutput[k] = float(i == active ? pwm : 0.0);
        value.dosError[k] = float(task - positions[k]);
    }
    value.currentValuesFlag = 1;
    value.powerDigital = float(kSupplyVoltage + noise(kSupplyNoise));
    value.coilCurrent =
        float(m_driveStopped ? 0.0
                             : std::max(0.0, kCoilIdleCurrent + kCoilCurrentPerPwm * std::abs(pwm) +
                                                 noise(kCurrentNoise)));
    value.dosCurrent = float(std::max(0.0, m_sensors.supplyCurrent() + noise(kCurrentNoise / 4)));

    // Each poll while blocks are pending takes the next block, so successive CMD_ADC requests read
    // a recorded response out in order.
    if (pendingResponseBlocks() > 0) {
        const int block = m_nextBlock++;
        value.blockIndex = quint16(block);
        // pendingResponseBlocks is non-zero only when both records hold kResponseSamples values.
        const std::size_t first = std::size_t(block) * AdcValue::kBlockSamples;
        for (std::size_t i = 0; i < std::size_t(AdcValue::kBlockSamples); ++i) {
            value.responseChannel1[i] = m_responsePosition[first + i];
            value.responseChannel2[i] = m_responseDemand[first + i];
        }
    } else {
        value.blockIndex = kNoResponseBlock;
    }
    return encodeRecord(value);
}

QByteArray SimController::controlTaskAnswer(quint16 code)
{
    const int shown = std::max(activeChannel(), 0);
    // The position is read anew with fresh noise from the shown row's code, independent of any ADC
    // answer. Channel 2 uses the input noise.
    const double measured = calibration(shown).position(
        channelCode(shown) + noise(shown == 2 ? kInputNoise : kSensorNoise));
    ControlTask answer;
    answer.task = float(demand());
    answer.position = float(measured);
    answer.strokeNegative = float(std::abs(finiteOr(m_working.mmMinus[std::size_t(shown)], 0)));
    answer.strokePositive = float(std::abs(finiteOr(m_working.mmPlus[std::size_t(shown)], 0)));
    QByteArray bytes = encodeRecord(answer);
    writeHeader(&bytes, code, 0);
    return bytes;
}

QByteArray SimController::deviceParametersAnswer() const
{
    DeviceParameters parameters;
    parameters.setSerialText(serialNumber());
    parameters.softwareVersion = kSoftwareVersion;
    QByteArray bytes = encodeRecord(parameters);
    writeHeader(&bytes, CMD_GET_DEVICE_PARAMETRS, 0);
    return bytes;
}

QByteArray SimController::ipAddressAnswer(const IpAddressCommand& command)
{
    // A controller takes a unicast address below the multicast range, a port and a unicast
    // MAC that is not all zero; it keeps them for its next start. This simulator goes on
    // answering where it is: the tool addresses it from network.ini anyway.
    const bool macZero =
        std::all_of(command.mac.begin(), command.mac.end(), [](quint8 b) { return b == 0; });
    // To be accepted, the port must be non-zero and the first octet 1..223. The MAC must not be
    // all zero and its first byte must have the low bit clear.
    const bool accepted = command.port != 0 && command.ip[0] != 0 && command.ip[0] < 224 &&
                          !macZero && (command.mac[0] & 0x01) == 0;
    // The answer echoes the request with result 0 or 1 in either case. The socket keeps its
    // present address.
    IpAddressCommand answer = command;
    answer.result = accepted ? 0 : 1;
    QByteArray bytes = encodeRecord(answer);
    writeHeader(&bytes, CMD_IP_ADDRESS, 0);
    if (accepted) {
        IpAddressCommand stored = command;
        stored.result = 0;
        m_storedNetwork = encodeRecord(stored);
        emit storedRecordsChanged(m_index);
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Recorded responses
// ---------------------------------------------------------------------------------------------

int SimController::pendingResponseBlocks() const
{
    // With no record, or one of another size, there is nothing to send.
    if (m_responsePosition.size() != std::size_t(kResponseSamples)) {
        return 0;
    }
    // Counts the blocks not yet sent: once m_nextBlock passes kLastBlock the count is 0.
    return std::max(0, AdcValue::kLastBlock + 1 - m_nextBlock);
}

void SimController::runDynamicTest(const TestDynamicCommand& command)
{
    const double rate = m_options.sampleRate;
    const auto samples = [rate](double seconds) {
        // Durations become sample counts clamped to the record length. At 1000 samples per second,
        // 0.05 s is 50 samples.
        return std::clamp(finiteOr(seconds, 0) * rate, 0.0, double(kResponseSamples));
    };
    const double sineAmplitude = finiteOr(command.sineAmplitude, 0);
    const double sineFrequency = std::max(0.0, finiteOr(command.sineFrequency, 0));
    const double sineSamples = samples(command.sineDuration);
    // Each meander runs one full period: half at +amplitude, half at -amplitude.
    const double amplitude1 = finiteOr(command.meander1Amplitude, 0);
    const double half1 = samples(command.meander1HalfPeriod);
    const double amplitude2 = finiteOr(command.meander2Amplitude, 0);
    const double half2 = samples(command.meander2HalfPeriod);

    // The demand runs the sine first, then meander 1 and meander 2 back to back, and stays 0 for
    // the rest of the record.
    recordResponse([=](int sample) {
        double t = sample;
        if (t < sineSamples) {
            return sineAmplitude * std::sin(2 * kPi * sineFrequency * t / rate);
        }
        t -= sineSamples;
        if (t < 2 * half1) {
            // Example: half1 = 50 gives +amplitude for the first 50 samples after the sine and
            // -amplitude for the next 50.
            return t < half1 ? amplitude1 : -amplitude1;
        }
        t -= 2 * half1;
        if (t < 2 * half2) {
            return t < half2 ? amplitude2 : -amplitude2;
        }
        return 0.0;
    });
}

void SimController::runStepTest()
{
    // The regulator's own step test: half the positive stroke from 5 % to 55 % of the record.
    const int shown = std::max(activeChannel(), 0);
    const double step = 0.5 * std::abs(finiteOr(m_working.mmPlus[std::size_t(shown)], 0));
    recordResponse([step](int sample) {
        // The step starts at sample kResponseSamples/20 and ends before 11/20 of the record; with
        // 2000 samples that is samples 100..1099.
        return sample >= kResponseSamples / 20 && sample < kResponseSamples * 11 / 20 ? step : 0.0;
    });
}

void SimController::recordResponse(const std::function<double(int)>& demandAt)
{
    const double sampleSeconds = 1.0 / m_options.sampleRate;
    // Several fixed model steps fit in each sample, for example 10 for a 1 ms sample and a 0.1 ms
    // step. stepSeconds is then adjusted so the steps add up to exactly one sample.
    const int stepsPerSample =
        std::max(1, int(std::lround(sampleSeconds / SpoolModel::kStepSeconds)));
    const double stepSeconds = sampleSeconds / stepsPerSample;
    const int shown = std::max(activeChannel(), 0);
    const SpoolDynamics spoolDynamics = dynamics();

    m_responsePosition.assign(std::size_t(kResponseSamples), 0.0f);
    m_responseDemand.assign(std::size_t(kResponseSamples), 0.0f);
    for (int i = 0; i < kResponseSamples; ++i) {
        // The demand is clamped to the stroke before the regulator sees it, and this clamped value
        // is what the demand record holds.
        const double demanded = clampToStroke(demandAt(i));
        const double target = regulatorTarget(demanded);
        for (int s = 0; s < stepsPerSample; ++s) {
            // The spool starts from its state before the test and is left where the test ends.
            m_spool.step(target, spoolDynamics, stepSeconds, m_driveStopped);
        }
        const double code = channelCode(shown) + noise(kSensorNoise);
        m_responsePosition[std::size_t(i)] = float(calibration(shown).position(code));
        m_responseDemand[std::size_t(i)] = float(demanded);
    }
    // Resetting the block counter makes the new record pending from block 0.
    m_nextBlock = 0;
}

// ---------------------------------------------------------------------------------------------
// Valve model
// ---------------------------------------------------------------------------------------------

FrontEnd SimController::frontEnd() const
{
    FrontEnd frontEnd = m_frontEnd;
    // The strobe delay comes from the working timers' timer 1, channel 0, never from m_frontEnd.
    frontEnd.strobeDelay = m_workingTimers.timers[1].channels[0].delay;
    return frontEnd;
}

int SimController::activeChannel() const
{
    // The highest enabled row wins, so rows 0 and 2 both enabled make 2 active. -1 means none is
    // enabled.
    for (int row = 2; row >= 0; --row) {
        if (m_working.feedbackEnabled[std::size_t(row)] != 0) {
            return row;
        }
    }
    return -1;
}

FeedbackCalibration SimController::calibration(int row) const
{
    // Rows outside 0..2 fall back to the nearest end. The codes are passed as they are, and
    // FeedbackCalibration::position replaces non-finite ones.
    const std::size_t k = std::size_t(std::clamp(row, 0, 2));
    FeedbackCalibration calibration;
    calibration.zeroCode = m_working.nolAdc[k];
    calibration.upperCode = m_working.adcPlus[k];
    calibration.lowerCode = m_working.adcMinus[k];
    calibration.upperMm = std::abs(finiteOr(m_working.mmPlus[k], 0));
    calibration.lowerMm = std::abs(finiteOr(m_working.mmMinus[k], 0));
    calibration.kos = m_working.kos[k];
    return calibration;
}

double SimController::inputCode() const
{
    // Example: inputSignal 0.5 at the centre offset gives 2048 + 975 = 3023.
    return std::clamp(kInputCodeZero + kInputCodeSpan * m_options.inputSignal +
                          kInputCodePerOffsetStep * (m_inputOffsetDac - kCenterDacLevel),
                      0.0, sensor::kMaxCode);
}

double SimController::channelCode(int channel) const
{
    if (channel == 2) {
        return inputCode();
    }
    // Sensors 0 and 1 read the spool's present true position through the live front end.
    return m_sensors.code(channel, frontEnd(), m_spool.position());
}

double SimController::measuredFromTrue(int channel, double truePosition) const
{
    // regulatorTarget uses this to ask what the controller would measure at a trial position
    // without moving the spool.
    const double code =
        channel == 2 ? inputCode() : m_sensors.code(channel, frontEnd(), truePosition);
    return calibration(channel).position(code);
}

double SimController::measuredPosition(int channel) const
{
    return measuredFromTrue(channel, m_spool.position());
}

double SimController::inputValue(double code) const
{
    // The two-point line of the input calibration: ADC- reads VAL-, ADC+ reads VAL+.
    const double adcMinus = finiteOr(m_working.nampAdcMinus, 0);
    const double adcPlus = finiteOr(m_working.nampAdcPlus, 0);
    const double valMinus = finiteOr(m_working.nampValMinus, 0);
    const double valPlus = finiteOr(m_working.nampValPlus, 0);
    // A degenerate line reads 0 instead of dividing by zero. Example: ADC- 98, ADC+ 3998, VAL- 4,
    // VAL+ 20 and code 2048 give 4 + 1950 * 16 / 3900 = 12.
    if (adcPlus == adcMinus) {
        return 0;
    }
    return finiteOr(valMinus + (code - adcMinus) * (valPlus - valMinus) / (adcPlus - adcMinus), 0);
}

double SimController::inputTask() const
{
    const double code = inputCode();
    const double zero = finiteOr(m_working.nampAdcZero, 0);
    const double plus = finiteOr(m_working.nampAdcPlus, 0);
    const double minus = finiteOr(m_working.nampAdcMinus, 0);
    double fraction = 0;
    // Above the zero code the fraction scales toward ADC+, below it toward ADC-, each on its own
    // span; a degenerate side gives 0.
    if (code >= zero) {
        fraction = plus != zero ? (code - zero) / (plus - zero) : 0;
    } else {
        fraction = zero != minus ? (code - zero) / (zero - minus) : 0;
    }
    fraction = std::clamp(finiteOr(fraction, 0), -1.0, 1.0);
    // The dead zone is judged in input units relative to the zero code. With zones 0.1 and -0.1,
    // any input within 0.1 of the zero reading gives no demand.
    if (m_working.noSensingZoneOn != 0) {
        const double offset = inputValue(code) - inputValue(zero);
        if (offset < std::abs(finiteOr(m_working.noSensingZonePlus, 0)) &&
            offset > -std::abs(finiteOr(m_working.noSensingZoneMinus, 0))) {
            fraction = 0;
        }
    }
    if (m_working.inputInverted != 0) {
        fraction = -fraction;
    }
    const std::size_t shown = std::size_t(std::max(activeChannel(), 0));
    // The fraction scales to the active row's positive or negative stroke, so -0.5 with a 0.5 mm
    // negative stroke gives -0.25 mm.
    return fraction >= 0 ? fraction * std::abs(finiteOr(m_working.mmPlus[shown], 0))
                         : fraction * std::abs(finiteOr(m_working.mmMinus[shown], 0));
}

double SimController::clampToStroke(double value) const
{
    const std::size_t shown = std::size_t(std::max(activeChannel(), 0));
    const double upper = std::abs(finiteOr(m_working.mmPlus[shown], 0));
    const double lower = std::abs(finiteOr(m_working.mmMinus[shown], 0));
    // Non-finite values become 0. Both strokes are taken as magnitudes, so their signs in the
    // record do not matter.
    return std::clamp(finiteOr(value, 0), -lower, upper);
}

double SimController::rawDemand() const
{
    // The input signal takes precedence over Ethernet, and Ethernet over the column's own TASK.
    if (m_working.taskByInputSignal != 0) {
        return inputTask();
    }
    if (m_working.taskByEthernet != 0) {
        return m_networkDemand;
    }
    // "Task by PID": the regulator column's own TASK.
    return m_working.task[std::size_t(std::max(activeChannel(), 0))];
}

double SimController::demand() const
{
    return clampToStroke(rawDemand());
}

SpoolDynamics SimController::dynamics() const
{
    SpoolDynamics result;
    result.maxSpeed = kMaxSpeed;
    result.stopMm = sensor::kMechanicalStopMm;
    const int active = activeChannel();
    const double kp = active >= 0 ? finiteOr(m_working.kp[std::size_t(active)], 0) : 0;
    // Without a working regulator the spool only returns to the spring centre, at 40 Hz with
    // damping 0.7.
    if (kp <= 0) {
        result.naturalFrequency = kSpringOmega;
        result.damping = 0.7;
        return result;
    }
    const double kd = std::max(0.0, finiteOr(m_working.kd[std::size_t(active)], 0));
    // The frequency scales with sqrt(Kp / 4), so Kp 16 doubles it to 160 Hz. The ratio is held
    // within 0.0025..6.25, which is 0.05 to 2.5 times 80 Hz.
    result.naturalFrequency = kOmegaNominal * std::sqrt(std::clamp(kp / kFactoryKp, 0.0025, 6.25));
    // Factory Kd 0.02 gives damping 0.7, and Kd 0 gives 0.15.
    result.damping = std::clamp(0.15 + 0.55 * kd / kFactoryKd, 0.1, 2.0);
    return result;
}

double SimController::regulatorTarget(double demanded) const
{
    const int active = activeChannel();
    const double kp = active >= 0 ? finiteOr(m_working.kp[std::size_t(active)], 0) : 0;
    if (active < 0 || kp <= 0) {
        return 0; // no regulation: the springs centre the spool
    }
    const double stop = sensor::kMechanicalStopMm;
    const auto measured = [this, active](double position) {
        return measuredFromTrue(active, position);
    };

    // The measured position is a function of these inputs and the true position alone.
    const FrontEnd front = frontEnd();
    const FeedbackCalibration line = calibration(active);
    const double code = active == 2 ? inputCode() : 0.0;
    // The cache is rebuilt whenever an input that decides the measured position changes. m_loop is
    // written from this const method, so it must be declared mutable.
    if (!m_loop.valid || m_loop.active != active || !sameFrontEnd(m_loop.frontEnd, front) ||
        !sameCalibration(m_loop.calibration, line) || !(m_loop.inputCode == code)) {
        m_loop = LoopSolution();
        m_loop.active = active;
        m_loop.frontEnd = front;
        m_loop.calibration = line;
        m_loop.inputCode = code;
        // The measured positions at the two mechanical stops bound every demand the loop can
        // reach.
        m_loop.atLow = measured(-stop);
        m_loop.atHigh = measured(stop);
        m_loop.valid = true;
    }

    double target = 0;
    const double atLow = m_loop.atLow;
    const double atHigh = m_loop.atHigh;
    // A working loop needs the measurement to rise with the true position across the travel. A
    // flat or falling one takes the broken-loop branch.
    if (atHigh - atLow > 1e-6) {
        // A working loop: the spool goes where the measured position equals the demand.
        if (demanded <= atLow) {
            target = -stop;
        } else if (demanded >= atHigh) {
            target = stop;
        } else if (m_loop.hasTarget && m_loop.demanded == demanded) {
            target = m_loop.target;
        } else {
            double low = -stop;
            double high = stop;
            // Forty halvings narrow the 1.2 mm travel to about 1e-12 mm. This relies on the
            // measurement rising monotonically between the stops.
            for (int i = 0; i < 40; ++i) {
                const double middle = 0.5 * (low + high);
                (measured(middle) < demanded ? low : high) = middle;
            }
            target = 0.5 * (low + high);
            m_loop.hasTarget = true;
            m_loop.demanded = demanded;
            m_loop.target = target;
        }
    } else {
        // A dead or inverted sensor breaks the loop: the regulator drives the spool into the
        // stop on the side of its error, as a real valve would.
        const double error = demanded - measured(m_spool.position());
        // Inside the 0.002 mm hold band the spool stays where it is instead of chattering between
        // the stops.
        if (std::abs(error) < kHoldBand) {
            target = m_spool.position();
        } else {
            target = error > 0 ? stop : -stop;
        }
    }

    // The drive cannot push beyond the PWM limits (and the drive level).
    const double cap = kPwmFullScale * std::clamp(m_driveLevel / kFullDriveLevel, 0.0, 1.0);
    const double highPwm = std::min(std::max(0.0, finiteOr(m_working.pwmPlus, 0)), cap);
    const double lowPwm = std::max(std::min(0.0, finiteOr(m_working.pwmMinus, 0)), -cap);
    return std::clamp(target, lowPwm / kPwmPerMm, highPwm / kPwmPerMm);
}

double SimController::pwmOutput() const
{
    const int active = activeChannel();
    if (active < 0 || m_driveStopped || finiteOr(m_working.kp[std::size_t(active)], 0) <= 0) {
        return 0;
    }
    const SpoolDynamics d = dynamics();
    // The PWM is the holding force for the present position plus an inertial term, the
    // acceleration scaled by 1/ω². It is then limited exactly as the target is in regulatorTarget.
    const double inertia = d.naturalFrequency > 0
                               ? m_spool.acceleration() / (d.naturalFrequency * d.naturalFrequency)
                               : 0;
    const double cap = kPwmFullScale * std::clamp(m_driveLevel / kFullDriveLevel, 0.0, 1.0);
    const double highPwm = std::min(std::max(0.0, finiteOr(m_working.pwmPlus, 0)), cap);
    const double lowPwm = std::max(std::min(0.0, finiteOr(m_working.pwmMinus, 0)), -cap);
    return std::clamp(kPwmPerMm * (m_spool.position() + inertia), lowPwm, highPwm);
}

double SimController::noise(double sigma)
{
    // A zero, negative or NaN sigma returns 0 without drawing, so the stream is consumed only
    // where noise applies.
    if (!(sigma > 0)) {
        return 0;
    }
    // Box-Muller on the controller's own generator, so a seed repeats the same noise.
    const double u1 = std::max(m_noiseRandom.generateDouble(), 1e-12);
    const double u2 = m_noiseRandom.generateDouble();
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * kPi * u2);
}

// ---------------------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------------------

void SimController::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // The reset means the first sync on the new clock only records the time and does not advance
    // over the gap.
    m_lastSyncMs = -1;
}

void SimController::setOutcomeTextWanted(std::function<bool()> wanted)
{
    m_outcomeTextWanted = std::move(wanted);
}

void SimController::syncToClock()
{
    if (!m_clock) {
        return;
    }
    const double now = m_clock();
    // A clock that goes backwards never advances the model and never moves m_lastSyncMs back.
    if (m_lastSyncMs >= 0 && now > m_lastSyncMs) {
        advance(now - m_lastSyncMs);
    }
    m_lastSyncMs = std::max(now, m_lastSyncMs);
}

void SimController::advance(double ms)
{
    if (!std::isfinite(ms) || ms <= 0) {
        return;
    }
    // Gaps are capped at 5 s, and the leftover part of a step carries over to the next call, so
    // many short calls add up to the right number of steps.
    const double total = m_pendingSeconds + std::min(ms, kMaxAdvanceMs) / 1000.0;
    const long steps = long(total / SpoolModel::kStepSeconds);
    m_pendingSeconds = std::max(0.0, total - double(steps) * SpoolModel::kStepSeconds);
    if (steps <= 0) {
        return;
    }
    const double target = regulatorTarget(demand());
    const SpoolDynamics spoolDynamics = dynamics();
    // The target holds for the whole gap, so once the spool has come to rest on it (or is
    // frozen) the remaining steps would change nothing: a gap between two polls of a steady
    // valve costs a handful of steps instead of a thousand.
    for (long i = 0; i < steps; ++i) {
        m_spool.step(target, spoolDynamics, SpoolModel::kStepSeconds, m_driveStopped);
        // Once the drive is stopped, or the spool has settled on the target, the remaining steps
        // are skipped; the gap's leftover time is dropped with them.
        if (m_driveStopped || m_spool.settleAt(target, spoolDynamics.stopMm)) {
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Endpoint
// ---------------------------------------------------------------------------------------------

QHostAddress SimController::address() const
{
    return m_options.addressOf(m_index);
}

quint16 SimController::port() const
{
    return m_options.port;
}

void SimController::setIgnoredSenders(const QList<QPair<QHostAddress, quint16>>& senders)
{
    m_ignoredSenders = senders;
}

bool SimController::bind(QString* error)
{
    // The socket is created once and kept. A later call on a bound socket succeeds without binding
    // again.
    if (m_socket == nullptr) {
        m_socket = new QUdpSocket(this);
        connect(m_socket, &QUdpSocket::readyRead, this, &SimController::readPendingDatagrams);
    }
    if (m_socket->state() == QAbstractSocket::BoundState) {
        return true;
    }
    if (!m_socket->bind(address(), port())) {
        if (error != nullptr) {
            *error = QStringLiteral("controller %1 cannot listen on %2:%3: %4")
                         .arg(m_index)
                         .arg(address().toString())
                         .arg(port())
                         .arg(m_socket->errorString());
        }
        return false;
    }
    return true;
}

// Runs only from readyRead(); see readDatagramsBounded for why it must never be re-run or
// leave a run without reading.
void SimController::readPendingDatagrams()
{
    readDatagramsBounded(
        m_socket, &m_receiveBuffer, kMaxDatagramSize, kMaxDatagramsPerRun,
        [this](const char* bytes, qint64 length, const QHostAddress& sender, quint16 senderPort) {
            const QByteArray data(bytes, int(length));
            quint16 code = 0;
            // The code is used only in the datagramHandled report.
            wire::readU16(reinterpret_cast<const unsigned char*>(data.constData()),
                          std::size_t(data.size()), 0, &code);

            bool ownSocket = false;
            // Datagrams from the listed endpoints, matched by IPv4 address and port, are dropped
            // before loss is drawn.
            for (const auto& endpoint : m_ignoredSenders) {
                if (endpoint.second == senderPort &&
                    endpoint.first.toIPv4Address() == sender.toIPv4Address()) {
                    ownSocket = true;
                }
            }
            if (ownSocket) {
                emit datagramHandled(m_index, sender, senderPort, code, data.size(),
                                     QStringLiteral("dropped: from the simulator's own socket"));
                return;
            }
            // Loss has its own generator, so dropping datagrams does not shift the noise sequence.
            if (m_options.loss > 0 && m_lossRandom.generateDouble() < m_options.loss) {
                emit datagramHandled(m_index, sender, senderPort, code, data.size(),
                                     QStringLiteral("lost (--loss)"));
                return;
            }

            const Handling handling = handleDatagram(data);
            QString outcome = handling.outcome;
            // Without a callback the outcome text is always built; with one, only when it returns
            // true.
            const bool describe = !m_outcomeTextWanted || m_outcomeTextWanted();
            if (!handling.answer.isEmpty()) {
                // A silent controller still acts on the command; only its answer is withheld.
                if (m_options.silent.contains(m_index)) {
                    if (describe) {
                        outcome += QStringLiteral(", not sent (--silent)");
                    }
                } else if (m_options.delayMs > 0) {
                    const QByteArray answer = handling.answer;
                    // The answer and endpoint are copied into the lambda. Because this object is
                    // the timer's context, the send is skipped if the controller is destroyed
                    // first.
                    QTimer::singleShot(m_options.delayMs, this, [this, answer, sender, senderPort] {
                        m_socket->writeDatagram(answer, sender, senderPort);
                    });
                    if (describe) {
                        outcome += QStringLiteral(" %1 bytes after %2 ms")
                                       .arg(handling.answer.size())
                                       .arg(m_options.delayMs);
                    }
                } else {
                    m_socket->writeDatagram(handling.answer, sender, senderPort);
                    if (describe) {
                        outcome += QStringLiteral(" %1 bytes").arg(handling.answer.size());
                    }
                }
            }
            emit datagramHandled(m_index, sender, senderPort, code, data.size(), outcome);
        });
}

} // namespace sim
