#pragma once

// Wire records of the controller protocol: command codes and lengths, the packet header and
// every payload record, each with its encoder and decoder side by side so the two halves
// cannot drift apart. Also used by the simulator and by the reserve-copy files, which store
// some of these records as raw images.
//
// Rules for every record:
//  - all numbers are little-endian; floats are IEEE-754 single precision;
//  - every size includes the 8-byte header;
//  - encode() writes exactly the record size and nothing beyond; bytes the record does not
//    carry (reserved fields, unused answer bytes) are written as 0;
//  - decode() refuses a buffer shorter than the record (returns false, leaves the value
//    untouched) and ignores reserved bytes;
//  - neither ever reads or writes past the buffer length it is given.
//
// Depends on Qt Core only.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>

// ---------------------------------------------------------------------------------------------
// Command codes
// ---------------------------------------------------------------------------------------------

inline constexpr quint16 CMD_MODEPINS = 0x01;
inline constexpr quint16 CMD_DAC = 0x02;
inline constexpr quint16 CMD_ADC = 0x03;
inline constexpr quint16 CMD_STOP_DRIVE = 0x04;
inline constexpr quint16 CMD_PWM_DRIVER_CONTROL = 0x05;
inline constexpr quint16 CMD_PWM_DAC_CONTROL = 0x06;
inline constexpr quint16 CMD_PWM_ADC_EMULATE = 0x07;
inline constexpr quint16 CMD_RESET_DIVIDER = 0x08;
inline constexpr quint16 CMD_PWM_DAC_TEST = 0x09;
inline constexpr quint16 CMD_PID_START_TEST = 0x0A;
inline constexpr quint16 CMD_PWM_CONTROL = 0x0B;
inline constexpr quint16 CMD_SET_ZOZIDE_SETTINGS = 0x0C;
inline constexpr quint16 CMD_GET_ZOZIDE_SETTINGS = 0x0D;
inline constexpr quint16 CMD_TEMP_UPD_ZOZIDE_SETTINGS = 0x0E;
inline constexpr quint16 CMD_TEST_DYNAMIC = 0x0F;
inline constexpr quint16 CMD_RESISTOR = 0x10;
inline constexpr quint16 CMD_SET_CORRECTION_LINE = 0x1F;
inline constexpr quint16 CMD_GET_CORRECTION_LINE = 0x20;
inline constexpr quint16 CMD_SET_TIMERS_CONFIG = 0x21;
inline constexpr quint16 CMD_GET_TIMERS_CONFIG = 0x22;
inline constexpr quint16 CMD_GET_DEVICE_PARAMETRS = 0x23;
inline constexpr quint16 CMD_IP_ADDRESS = 0x24;
inline constexpr quint16 CMD_CNTRL_TASK = 0x30;
inline constexpr quint16 CMD_CNTRL_DOS = 0x31;

// ---------------------------------------------------------------------------------------------
// Record sizes (header included)
// ---------------------------------------------------------------------------------------------

inline constexpr std::size_t kPacketHeaderSize = 8;
inline constexpr std::size_t kAdcValueSize = 1160;
inline constexpr std::size_t kZozideSettingsSize = 320;
inline constexpr std::size_t kCorrectionLineSize = 500;
inline constexpr std::size_t kTimerConfigAllValueSize = 736;
inline constexpr std::size_t kDeviceParametersSize = 38;
inline constexpr std::size_t kControlTaskSize = 24;
inline constexpr std::size_t kIpAddressCommandSize = 22;
inline constexpr std::size_t kTestDynamicCommandSize = 36;
inline constexpr std::size_t kModePinsCommandSize = 16;
inline constexpr std::size_t kSwitchCommandSize = 16;
inline constexpr std::size_t kLevelCommandSize = 16;
inline constexpr std::size_t kPositionCommandSize = 16;
inline constexpr std::size_t kDacCommandSize = 12;

/// Total datagram length of a command (header included), or 0 for a code that is not a command.
constexpr std::size_t commandLength(quint16 code)
{
    switch (code) {
    case CMD_MODEPINS:
        return kModePinsCommandSize;
    case CMD_DAC:
        return kDacCommandSize;
    case CMD_ADC:
        return kAdcValueSize;
    case CMD_STOP_DRIVE:
    case CMD_RESET_DIVIDER:
        return kSwitchCommandSize;
    case CMD_PWM_DRIVER_CONTROL:
    case CMD_PWM_DAC_CONTROL:
    case CMD_PWM_ADC_EMULATE:
    case CMD_PWM_DAC_TEST:
    case CMD_RESISTOR:
        return kLevelCommandSize;
    case CMD_PID_START_TEST:
        return kPacketHeaderSize;
    case CMD_PWM_CONTROL:
        return kPositionCommandSize;
    case CMD_SET_ZOZIDE_SETTINGS:
    case CMD_GET_ZOZIDE_SETTINGS:
    case CMD_TEMP_UPD_ZOZIDE_SETTINGS:
        return kZozideSettingsSize;
    case CMD_TEST_DYNAMIC:
        return kTestDynamicCommandSize;
    case CMD_SET_CORRECTION_LINE:
    case CMD_GET_CORRECTION_LINE:
        return kCorrectionLineSize;
    case CMD_SET_TIMERS_CONFIG:
    case CMD_GET_TIMERS_CONFIG:
        return kTimerConfigAllValueSize;
    case CMD_GET_DEVICE_PARAMETRS:
        return kDeviceParametersSize;
    case CMD_IP_ADDRESS:
        return kIpAddressCommandSize;
    case CMD_CNTRL_TASK:
    case CMD_CNTRL_DOS:
        return kControlTaskSize;
    default:
        return 0;
    }
}

/// The command's name as in the command table ("CMD_ADC"), or null for an unknown code.
const char* commandName(quint16 code);

/// Largest datagram the protocol defines (the ADC record).
inline constexpr std::size_t kMaxCommandLength = kAdcValueSize;

// ---------------------------------------------------------------------------------------------
// Little-endian field access with bounds checks. Each returns false (and touches nothing)
// when the field at `offset` would not lie wholly inside the `size` bytes of `buffer`.
// ---------------------------------------------------------------------------------------------

namespace wire {
bool readU8(const unsigned char* buffer, std::size_t size, std::size_t offset, quint8* out);
bool readU16(const unsigned char* buffer, std::size_t size, std::size_t offset, quint16* out);
bool readU32(const unsigned char* buffer, std::size_t size, std::size_t offset, quint32* out);
bool readI32(const unsigned char* buffer, std::size_t size, std::size_t offset, qint32* out);
bool readF32(const unsigned char* buffer, std::size_t size, std::size_t offset, float* out);

bool writeU8(unsigned char* buffer, std::size_t size, std::size_t offset, quint8 value);
bool writeU16(unsigned char* buffer, std::size_t size, std::size_t offset, quint16 value);
bool writeU32(unsigned char* buffer, std::size_t size, std::size_t offset, quint32 value);
bool writeI32(unsigned char* buffer, std::size_t size, std::size_t offset, qint32 value);
bool writeF32(unsigned char* buffer, std::size_t size, std::size_t offset, float value);
} // namespace wire

// ---------------------------------------------------------------------------------------------
// Records. Each has kSize, encode() and decode(); equality compares wire images, so two
// values are equal exactly when they encode to the same bytes (NaN payloads included).
// ---------------------------------------------------------------------------------------------

/// Common 8-byte header of every datagram.
struct PacketHeader {
    static constexpr std::size_t kSize = kPacketHeaderSize;

    quint16 code = 0;   ///< command code; answers: the code answered (only its low byte counts)
    quint16 length = 0; ///< total datagram length
    quint16 flags = 0;  ///< 0 in commands; an answer with flags 1 is not processed
    quint16 status = 0; ///< 0 in commands; in answers 0 = success, else an error code

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// Writes a command header (code, length, flags 0, status 0) into the buffer's first 8 bytes.
bool writeCommandHeader(unsigned char* buffer, std::size_t size, quint16 code, quint16 length);

/// `CMD_MODEPINS`: states of the eight mode-pin switchers.
struct ModePinsCommand {
    static constexpr std::size_t kSize = kModePinsCommandSize;
    PacketHeader header{CMD_MODEPINS, quint16(kSize)};
    std::array<quint8, 8> pins{}; ///< 0/1, byte 8 + k for switcher k

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// `CMD_DAC`: DAC code 0..4095.
struct DacCommand {
    static constexpr std::size_t kSize = kDacCommandSize;
    PacketHeader header{CMD_DAC, quint16(kSize)};
    qint32 code = 0;

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// `CMD_STOP_DRIVE`, `CMD_RESET_DIVIDER`: a switcher state.
struct SwitchCommand {
    static constexpr std::size_t kSize = kSwitchCommandSize;
    PacketHeader header{CMD_STOP_DRIVE, quint16(kSize)};
    qint32 state = 0; ///< 0/1

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// `CMD_PWM_DRIVER_CONTROL`, `CMD_PWM_DAC_CONTROL`, `CMD_PWM_ADC_EMULATE`, `CMD_PWM_DAC_TEST`,
/// `CMD_RESISTOR`: a slider level (for `CMD_RESISTOR`: resistor2 * 256 + resistor1).
struct LevelCommand {
    static constexpr std::size_t kSize = kLevelCommandSize;
    PacketHeader header{CMD_PWM_DRIVER_CONTROL, quint16(kSize)};
    qint32 level = 0;

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// `CMD_PWM_CONTROL`: spool position demand; the answer echoes an integer at offset 8.
struct PositionCommand {
    static constexpr std::size_t kSize = kPositionCommandSize;
    PacketHeader header{CMD_PWM_CONTROL, quint16(kSize)};
    qint32 echo = 0;    ///< reserved in the command (0), echoed integer in the answer
    float position = 0; ///< mm

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// `CMD_TEST_DYNAMIC`: sine and two meanders.
struct TestDynamicCommand {
    static constexpr std::size_t kSize = kTestDynamicCommandSize;
    PacketHeader header{CMD_TEST_DYNAMIC, quint16(kSize)};
    float sineAmplitude = 0;      ///< mm
    float sineFrequency = 0;      ///< Hz
    float sineDuration = 0;       ///< s
    float meander1Amplitude = 0;  ///< mm
    float meander1HalfPeriod = 0; ///< s
    float meander2Amplitude = 0;  ///< mm
    float meander2HalfPeriod = 0; ///< s

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// `CMD_IP_ADDRESS`: new network settings; the answer carries the result at offset 20.
struct IpAddressCommand {
    static constexpr std::size_t kSize = kIpAddressCommandSize;
    PacketHeader header{CMD_IP_ADDRESS, quint16(kSize)};
    quint16 port = 0;
    std::array<quint8, 4> ip{};
    std::array<quint8, 6> mac{};
    quint8 result = 0; ///< answer: 0 = accepted; reserved (0) in the command

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// IP line-edit text ("192.168.001.010") to bytes: three characters each at 0, 4, 8, 12, read
/// as decimal. A part that is not a number in 0..255 (also a missing one) gives 0.
std::array<quint8, 4> ipBytesFromText(const QString& text);
/// MAC line-edit text ("00:1A:2B:3C:4D:5E") to bytes: two characters each at 0, 3, .., 15,
/// read as hexadecimal. A part that is not a number (also a missing one) gives 0.
std::array<quint8, 6> macBytesFromText(const QString& text);
/// Port line-edit text as a decimal number; not a number or above 65535 gives 0.
quint16 portFromText(const QString& text);

/// `CMD_CNTRL_TASK` / `CMD_CNTRL_DOS`. In the command only `task` is meaningful.
struct ControlTask {
    static constexpr std::size_t kSize = kControlTaskSize;
    PacketHeader header{CMD_CNTRL_TASK, quint16(kSize)};
    float task = 0;           ///< mm
    float position = 0;       ///< answer: measured position, mm
    float strokeNegative = 0; ///< answer: stroke in the negative direction, mm (magnitude)
    float strokePositive = 0; ///< answer: stroke in the positive direction, mm

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// Answer to `CMD_GET_DEVICE_PARAMETRS`.
struct DeviceParameters {
    static constexpr std::size_t kSize = kDeviceParametersSize;
    static constexpr std::size_t kSerialSize = 28;
    PacketHeader header{CMD_GET_DEVICE_PARAMETRS, quint16(kSize)};
    std::array<char, kSerialSize> serial{}; ///< raw field, ASCII, zero-terminated within
    quint16 softwareVersion = 0;

    /// Serial number up to the first zero byte (at most the 28 bytes of the field).
    QString serialText() const;
    /// Stores `text` as Latin-1, cut to 27 bytes so a terminating zero always fits.
    void setSerialText(const QString& text);

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// Answer to `CMD_ADC`: live values, or one 128-sample block of a recorded response.
struct AdcValue {
    static constexpr std::size_t kSize = kAdcValueSize;
    static constexpr int kChannels = 3;
    static constexpr int kBlockSamples = 128;
    static constexpr int kLastBlock = 24;
    PacketHeader header{CMD_ADC, quint16(kSize)};
    quint16 adcNamp = 0;                ///< 8: input signal ADC code
    quint16 adcDos0 = 0;                ///< 10: feedback sensor 0 ADC code
    quint16 adcDos1 = 0;                ///< 12: feedback sensor 1 ADC code
    float position = 0;                 ///< 16: spool position, mm
    float pwm = 0;                      ///< 20: PWM output
    float nampMilliamps = 0;            ///< 28: input signal, mA
    float dosToCurrent = 0;             ///< 36: output current derived from the feedback sensor
    quint8 statusByte = 0;              ///< 41: not interpreted
    std::array<float, 3> dosPosition{}; ///< 44: per feedback channel
    std::array<float, 3> dosTask{};     ///< 56
    std::array<float, 3> dosOutput{};   ///< 68: regulator output ("PID")
    std::array<float, 3> dosError{};    ///< 80
    quint8 currentValuesFlag = 0;       ///< 92: the three values below count only when 1
    float powerDigital = 0;             ///< 96
    float coilCurrent = 0;              ///< 120: A
    float dosCurrent = 0;               ///< 124: feedback-sensor current, A
    quint16 blockIndex = 0;             ///< 132: response block 0..24
    std::array<float, kBlockSamples> responseChannel1{}; ///< 136
    std::array<float, kBlockSamples> responseChannel2{}; ///< 648

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
    /// As decode(), for a reader that takes no response block: every field up to and including
    /// blockIndex is read, the two response channels are left as they are (the datagram must
    /// still have the whole record's length).
    bool decodeHead(const unsigned char* buffer, std::size_t size);
};

/// The controller's settings record (`CMD_SET_ZOZIDE_SETTINGS`, `CMD_GET_ZOZIDE_SETTINGS`,
/// `CMD_TEMP_UPD_ZOZIDE_SETTINGS`; first block of a ".clps" reserve copy). Arrays of three are
/// per feedback row or per regulator column. Reserved bytes (36 + 8i, 60 + 8i, 211, 221..223,
/// 287, 297..299, 317..319) are written 0 and ignored when read.
struct ZozideSettings {
    static constexpr std::size_t kSize = kZozideSettingsSize;
    using Triple = std::array<float, 3>;
    PacketHeader header{CMD_SET_ZOZIDE_SETTINGS, quint16(kSize)};
    Triple mmPlus{};                         ///< 8
    Triple mmMinus{};                        ///< 20
    Triple adcPlus{};                        ///< 32 + 8i
    Triple adcMinus{};                       ///< 56 + 8i
    Triple nolAdc{};                         ///< 80
    float pwmPlus = 0;                       ///< 92
    float pwmMinus = 0;                      ///< 96
    Triple kp{};                             ///< 100
    Triple kd{};                             ///< 112
    Triple ku{};                             ///< 124
    Triple kuPercent{};                      ///< 136
    Triple kus{};                            ///< 148
    Triple aos{};                            ///< 160
    Triple aosSmall{};                       ///< 172
    Triple ask{};                            ///< 184
    Triple ausk{};                           ///< 196
    std::array<quint8, 3> feedbackEnabled{}; ///< 208: the rows' "OC" switchers
    float dac4mA = 0;                        ///< 212
    float dac20mA = 0;                       ///< 216
    quint8 currentOutputFromFeedback = 0;    ///< 220: 4..20 mA output from the feedback sensor
    float nampValPlus = 0;                   ///< 224
    float nampValMinus = 0;                  ///< 228
    float nampAdcPlus = 0;                   ///< 232
    float nampAdcMinus = 0;                  ///< 236
    float nampAdcZero = 0;                   ///< 240
    quint8 taskByInputSignal = 0;            ///< 244
    quint8 inputRange = 0;        ///< 245: 0 -15..+15mA, 1 -10..+10V, 2 -10..+10mA, 3 4..20mA
    quint8 inputInverted = 0;     ///< 246
    quint8 taskByEthernet = 0;    ///< 247
    float resistor1 = 0;          ///< 248
    float resistor2 = 0;          ///< 252
    float driveLevel = 0;         ///< 256
    float dacTestLevel = 0;       ///< 260
    float dacControlLevel = 0;    ///< 264
    float spareValue = 0;         ///< 268
    Triple task{};                ///< 272: per regulator column, cut to 2 decimals by the builder
    quint8 driveStopped = 0;      ///< 284
    quint8 dividerReset = 0;      ///< 285
    quint8 correctionOn = 0;      ///< 286
    float noSensingZonePlus = 0;  ///< 288: mA
    float noSensingZoneMinus = 0; ///< 292: mA
    quint8 noSensingZoneOn = 0;   ///< 296
    float suppression = 0;        ///< 300
    Triple kos{};                 ///< 304
    quint8 motorImitation = 0;    ///< 316

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// One point of the correction line.
struct CorrectionPoint {
    float current = 0; ///< mA
    float oilFlow = 0; ///< l/min
    float correction = 0;
};

/// `CMD_SET_CORRECTION_LINE` / answer to `CMD_GET_CORRECTION_LINE`; second block of a ".clps"
/// reserve copy. Points 0..19 are the "Up Line", 20..39 the "Down Line".
struct CorrectionLine {
    static constexpr std::size_t kSize = kCorrectionLineSize;
    static constexpr int kPoints = 40;
    static constexpr int kPointsPerLine = 20;
    PacketHeader header{CMD_SET_CORRECTION_LINE, quint16(kSize)};
    std::array<CorrectionPoint, kPoints> points{}; ///< 8 + 12j
    float tilt = 0;                                ///< 488: "Tilt line"
    float offsetY = 0;                             ///< 492: "Offset Y, L/min"
    quint8 count = 0;                              ///< 496: "Count of points"

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// One output channel of a timer.
struct TimerChannel {
    static constexpr std::size_t kNameSize = 16;
    std::array<char, kNameSize> name{}; ///< raw field: UTF-8, zero-terminated
    qint32 polar = 0;
    qint32 pulse = 0;
    qint32 delay = 0;
    quint8 en = 0;

    /// The name up to the first zero byte (at most the 16 bytes of the field), as UTF-8.
    QString nameText() const;
    /// Stores `text` as UTF-8 cut to at most 15 bytes at a character boundary, zero-filled.
    void setNameText(const QString& text);
};

/// One of the five timers.
struct TimerConfig {
    static constexpr int kChannels = 4;
    qint32 prescaler = 0;
    qint32 period = 0;
    qint32 clockDivision = 0;
    std::array<TimerChannel, kChannels> channels{};
};

/// `CMD_SET_TIMERS_CONFIG` / answer to `CMD_GET_TIMERS_CONFIG`; the whole of a ".clpt" file.
struct TimerConfigAllValue {
    static constexpr std::size_t kSize = kTimerConfigAllValueSize;
    static constexpr int kTimers = 5;
    static constexpr std::size_t kTimerBlockSize = 144;
    static constexpr std::size_t kChannelBlockSize = 32;
    PacketHeader header{CMD_SET_TIMERS_CONFIG, quint16(kSize)};
    std::array<quint8, kTimers> startOrder{};  ///< 9 + t
    std::array<TimerConfig, kTimers> timers{}; ///< 16 + 144t

    bool encode(unsigned char* buffer, std::size_t size) const;
    bool decode(const unsigned char* buffer, std::size_t size);
};

/// Bytes of a channel name as stored: UTF-8 cut to at most 15 bytes without splitting a
/// character. (Free so builders and tests can use it without a TimerChannel.)
QByteArray timerChannelNameBytes(const QString& text);

// ---------------------------------------------------------------------------------------------
// Conveniences over QByteArray and wire-image equality.
// ---------------------------------------------------------------------------------------------

/// The record's wire image, exactly R::kSize bytes.
template <typename R> QByteArray encodeRecord(const R& record)
{
    QByteArray bytes(int(R::kSize), '\0');
    record.encode(reinterpret_cast<unsigned char*>(bytes.data()), std::size_t(bytes.size()));
    return bytes;
}

/// Decodes `bytes` into `record`; false (record untouched) when the array is too short.
template <typename R> bool decodeRecord(const QByteArray& bytes, R* record)
{
    return record != nullptr &&
           record->decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                          std::size_t(bytes.size()));
}

#define ZOZIDE_RECORD_EQUALITY(R)                                                                  \
    bool operator==(const R& a, const R& b);                                                       \
    inline bool operator!=(const R& a, const R& b)                                                 \
    {                                                                                              \
        return !(a == b);                                                                          \
    }
ZOZIDE_RECORD_EQUALITY(PacketHeader)
ZOZIDE_RECORD_EQUALITY(ModePinsCommand)
ZOZIDE_RECORD_EQUALITY(DacCommand)
ZOZIDE_RECORD_EQUALITY(SwitchCommand)
ZOZIDE_RECORD_EQUALITY(LevelCommand)
ZOZIDE_RECORD_EQUALITY(PositionCommand)
ZOZIDE_RECORD_EQUALITY(TestDynamicCommand)
ZOZIDE_RECORD_EQUALITY(IpAddressCommand)
ZOZIDE_RECORD_EQUALITY(ControlTask)
ZOZIDE_RECORD_EQUALITY(DeviceParameters)
ZOZIDE_RECORD_EQUALITY(AdcValue)
ZOZIDE_RECORD_EQUALITY(ZozideSettings)
ZOZIDE_RECORD_EQUALITY(CorrectionLine)
ZOZIDE_RECORD_EQUALITY(TimerConfigAllValue)
#undef ZOZIDE_RECORD_EQUALITY
