/*
 * Encodes and decodes the fixed-layout, little-endian records of the controller protocol to and
 * from raw byte buffers, one field at a time at fixed offsets. Bounds-checked wire accessors sit
 * beneath a Reader and a Writer that note a failed field and keep going, so a record reports
 * success or failure once, at its end. encodeInto zero-fills a record's bytes before filling them.
 * decodeFrom decodes into a temporary and assigns it to the target only when every field was read.
 * The file also holds text helpers for IP, MAC, port and name fields, a code-to-name table, and
 * equality operators that compare encoded images.
 */
#include "link/records.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Field access
// ---------------------------------------------------------------------------------------------

namespace {

/// True when `width` bytes at `offset` lie inside `size` (written so it cannot overflow).
bool fits(std::size_t size, std::size_t offset, std::size_t width)
{
    // Example: size 10, offset 8, width 4 passes the first test, but 10 - 8 = 2 < 4, so the field
    // is refused. With offset 12 the first test already fails, so size - offset is never computed
    // with offset above size.
    return offset <= size && size - offset >= width;
}

// Copies through memcpy because offsets inside a datagram need not be aligned for T, then converts
// from little-endian to host order. On refusal *out is left unchanged.
template <typename T>
bool readLittle(const unsigned char* buffer, std::size_t size, std::size_t offset, T* out)
{
    if (buffer == nullptr || out == nullptr || !fits(size, offset, sizeof(T))) {
        return false;
    }
    T raw;
    std::memcpy(&raw, buffer + offset, sizeof(T));
    *out = qFromLittleEndian(raw);
    return true;
}

// Mirror of readLittle: converts host order to little-endian and copies the bytes unaligned. A
// refused write leaves the buffer unchanged.
template <typename T>
bool writeLittle(unsigned char* buffer, std::size_t size, std::size_t offset, T value)
{
    if (buffer == nullptr || !fits(size, offset, sizeof(T))) {
        return false;
    }
    const T raw = qToLittleEndian(value);
    std::memcpy(buffer + offset, &raw, sizeof(T));
    return true;
}

} // namespace

namespace wire {

// A single byte has no byte order, so it is copied directly.
bool readU8(const unsigned char* buffer, std::size_t size, std::size_t offset, quint8* out)
{
    if (buffer == nullptr || out == nullptr || !fits(size, offset, 1)) {
        return false;
    }
    *out = buffer[offset];
    return true;
}

bool readU16(const unsigned char* buffer, std::size_t size, std::size_t offset, quint16* out)
{
    return readLittle(buffer, size, offset, out);
}

bool readU32(const unsigned char* buffer, std::size_t size, std::size_t offset, quint32* out)
{
    return readLittle(buffer, size, offset, out);
}

// Reads the field as an unsigned 32-bit value, then copies its bit pattern into the signed target.
// Bytes FF FF FF FF therefore give -1. On failure *out is untouched.
bool readI32(const unsigned char* buffer, std::size_t size, std::size_t offset, qint32* out)
{
    quint32 bits = 0;
    if (out == nullptr || !readLittle(buffer, size, offset, &bits)) {
        return false;
    }
    std::memcpy(out, &bits, sizeof(bits));
    return true;
}

// The byte swap is done on the integer, and the resulting bits are copied unchanged into the
// float. Bytes 00 00 80 3F give 1.0f.
bool readF32(const unsigned char* buffer, std::size_t size, std::size_t offset, float* out)
{
    static_assert(sizeof(float) == 4, "floats on the wire are IEEE-754 single precision");
    quint32 bits = 0;
    if (out == nullptr || !readLittle(buffer, size, offset, &bits)) {
        return false;
    }
    std::memcpy(out, &bits, sizeof(bits));
    return true;
}

bool writeU8(unsigned char* buffer, std::size_t size, std::size_t offset, quint8 value)
{
    if (buffer == nullptr || !fits(size, offset, 1)) {
        return false;
    }
    buffer[offset] = value;
    return true;
}

bool writeU16(unsigned char* buffer, std::size_t size, std::size_t offset, quint16 value)
{
    return writeLittle(buffer, size, offset, value);
}

bool writeU32(unsigned char* buffer, std::size_t size, std::size_t offset, quint32 value)
{
    return writeLittle(buffer, size, offset, value);
}

// Writes the two's-complement bit pattern, so -1 goes on the wire as FF FF FF FF.
bool writeI32(unsigned char* buffer, std::size_t size, std::size_t offset, qint32 value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return writeLittle(buffer, size, offset, bits);
}

// The float's bits are swapped as an integer, so 1.0f goes on the wire as 00 00 80 3F.
bool writeF32(unsigned char* buffer, std::size_t size, std::size_t offset, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return writeLittle(buffer, size, offset, bits);
}

} // namespace wire

namespace {

// Record codecs check the buffer length once and then go through these, which still use the
// checked accessors: a layout mistake shows as a failed record, never as a stray write.

class Reader {
public:
    // Its bounds are the record's size, not the buffer's. Each accessor returns 0 for a field it
    // could not read and clears m_ok for good. The caller checks ok() once, after all fields.
    Reader(const unsigned char* buffer, std::size_t size)
        : m_buffer(buffer)
        , m_size(size)
    {
    }

    quint8 u8(std::size_t offset)
    {
        quint8 v = 0;
        // The read is placed before && m_ok so it still runs after an earlier failure. A refused
        // read leaves v at 0.
        m_ok = wire::readU8(m_buffer, m_size, offset, &v) && m_ok;
        return v;
    }
    quint16 u16(std::size_t offset)
    {
        quint16 v = 0;
        m_ok = wire::readU16(m_buffer, m_size, offset, &v) && m_ok;
        return v;
    }
    qint32 i32(std::size_t offset)
    {
        qint32 v = 0;
        m_ok = wire::readI32(m_buffer, m_size, offset, &v) && m_ok;
        return v;
    }
    float f32(std::size_t offset)
    {
        float v = 0;
        m_ok = wire::readF32(m_buffer, m_size, offset, &v) && m_ok;
        return v;
    }
    // Element i is the 4-byte float at offset + 4 * i. Each element goes through f32(), so one
    // out-of-range element clears ok().
    template <std::size_t N> void floats(std::size_t offset, std::array<float, N>* out)
    {
        for (std::size_t i = 0; i < N; ++i) {
            (*out)[i] = f32(offset + 4 * i);
        }
    }
    template <std::size_t N> void bytes(std::size_t offset, std::array<quint8, N>* out)
    {
        for (std::size_t i = 0; i < N; ++i) {
            (*out)[i] = u8(offset + i);
        }
    }
    template <std::size_t N> void chars(std::size_t offset, std::array<char, N>* out)
    {
        // Each byte is taken as a char bit for bit, including values above 127.
        for (std::size_t i = 0; i < N; ++i) {
            (*out)[i] = char(u8(offset + i));
        }
    }
    // The four 16-bit header fields sit at offsets 0, 2, 4 and 6, so every record begins with the
    // same 8 bytes.
    PacketHeader header()
    {
        PacketHeader h;
        h.code = u16(0);
        h.length = u16(2);
        h.flags = u16(4);
        h.status = u16(6);
        return h;
    }
    bool ok() const { return m_ok; }

private:
    const unsigned char* m_buffer;
    std::size_t m_size;
    bool m_ok = true;
};

// Counterpart of Reader. m_size is the record's size, so a field offset past the record is refused
// even when the caller's buffer is larger.
class Writer {
public:
    /// Clears the record's `recordSize` bytes first, so that every byte the record does not
    /// carry is 0. The caller has checked that the buffer holds the record.
    Writer(unsigned char* buffer, std::size_t recordSize)
        : m_buffer(buffer)
        , m_size(recordSize)
    {
        // Gaps between fields, such as byte 8 of the timer record or bytes 14 and 15 of the ADC
        // record, come out as zero. Equal field values therefore always give equal images, which
        // the equality operators rely on.
        std::memset(m_buffer, 0, m_size);
    }

    void u8(std::size_t offset, quint8 v)
    {
        m_ok = wire::writeU8(m_buffer, m_size, offset, v) && m_ok;
    }
    void u16(std::size_t offset, quint16 v)
    {
        m_ok = wire::writeU16(m_buffer, m_size, offset, v) && m_ok;
    }
    void i32(std::size_t offset, qint32 v)
    {
        m_ok = wire::writeI32(m_buffer, m_size, offset, v) && m_ok;
    }
    void f32(std::size_t offset, float v)
    {
        m_ok = wire::writeF32(m_buffer, m_size, offset, v) && m_ok;
    }
    template <std::size_t N> void floats(std::size_t offset, const std::array<float, N>& values)
    {
        // The wire is little-endian IEEE 754: on such a host the array is its own image, and
        // the two 256-sample blocks of every ADC answer are one copy each.
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && offset <= m_size && m_size - offset >= 4 * N) {
            std::memcpy(m_buffer + offset, values.data(), 4 * N);
            return;
        }
        // Taken on a big-endian host or when the block does not fit. Each element then goes
        // through f32(), which swaps its bytes and notes a refused write in ok().
        for (std::size_t i = 0; i < N; ++i) {
            f32(offset + 4 * i, values[i]);
        }
    }
    template <std::size_t N> void bytes(std::size_t offset, const std::array<quint8, N>& values)
    {
        // Copied byte by byte in array order, with no byte-order change.
        for (std::size_t i = 0; i < N; ++i) {
            u8(offset + i, values[i]);
        }
    }
    template <std::size_t N> void chars(std::size_t offset, const std::array<char, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i) {
            u8(offset + i, quint8(values[i]));
        }
    }
    // Writes the same four 16-bit fields that Reader::header() reads.
    void header(const PacketHeader& h)
    {
        u16(0, h.code);
        u16(2, h.length);
        u16(4, h.flags);
        u16(6, h.status);
    }
    bool ok() const { return m_ok; }

private:
    unsigned char* m_buffer;
    std::size_t m_size;
    bool m_ok = true;
};

/// Runs `fill` on a Writer over the record's bytes when the buffer holds the record.
template <typename Fill>
bool encodeInto(unsigned char* buffer, std::size_t size, std::size_t recordSize, Fill fill)
{
    // A buffer shorter than the record is refused before anything is written. A longer buffer has
    // only its first recordSize bytes cleared and filled, and the rest is kept.
    if (buffer == nullptr || size < recordSize) {
        return false;
    }
    Writer w(buffer, recordSize);
    fill(w);
    // A field placed outside the record stops a debug build here. A release build returns false,
    // with the record partly written.
    Q_ASSERT(w.ok());
    return w.ok();
}

/// Decodes into a copy and assigns it only on success, so a refused buffer leaves the target
/// untouched.
template <typename R, typename Read>
bool decodeFrom(const unsigned char* buffer, std::size_t size, R* target, Read read)
{
    // The Reader is bounded by R::kSize, not by size, so bytes after the record are ignored. A
    // datagram longer than the record decodes only its first kSize bytes.
    if (buffer == nullptr || size < R::kSize) {
        return false;
    }
    Reader r(buffer, R::kSize);
    // Fields the read callback does not touch keep R's default values in the copy that is
    // assigned.
    R value;
    value.header = r.header();
    read(r, value);
    if (!r.ok()) {
        return false;
    }
    *target = value;
    return true;
}

// Both records are encoded and the images compared, so two records are equal exactly when they
// would send the same bytes.
template <typename R> bool sameImage(const R& a, const R& b)
{
    return encodeRecord(a) == encodeRecord(b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Command table
// ---------------------------------------------------------------------------------------------

const char* commandName(quint16 code)
{
    // Unknown codes give nullptr, so a caller that prints the name has to check for it first.
    switch (code) {
    case CMD_MODEPINS:
        return "CMD_MODEPINS";
    case CMD_DAC:
        return "CMD_DAC";
    case CMD_ADC:
        return "CMD_ADC";
    case CMD_STOP_DRIVE:
        return "CMD_STOP_DRIVE";
    case CMD_PWM_DRIVER_CONTROL:
        return "CMD_PWM_DRIVER_CONTROL";
    case CMD_PWM_DAC_CONTROL:
        return "CMD_PWM_DAC_CONTROL";
    case CMD_PWM_ADC_EMULATE:
        return "CMD_PWM_ADC_EMULATE";
    case CMD_RESET_DIVIDER:
        return "CMD_RESET_DIVIDER";
    case CMD_PWM_DAC_TEST:
        return "CMD_PWM_DAC_TEST";
    case CMD_PID_START_TEST:
        return "CMD_PID_START_TEST";
    case CMD_PWM_CONTROL:
        return "CMD_PWM_CONTROL";
    case CMD_SET_ZOZIDE_SETTINGS:
        return "CMD_SET_ZOZIDE_SETTINGS";
    case CMD_GET_ZOZIDE_SETTINGS:
        return "CMD_GET_ZOZIDE_SETTINGS";
    case CMD_TEMP_UPD_ZOZIDE_SETTINGS:
        return "CMD_TEMP_UPD_ZOZIDE_SETTINGS";
    case CMD_TEST_DYNAMIC:
        return "CMD_TEST_DYNAMIC";
    case CMD_RESISTOR:
        return "CMD_RESISTOR";
    case CMD_SET_CORRECTION_LINE:
        return "CMD_SET_CORRECTION_LINE";
    case CMD_GET_CORRECTION_LINE:
        return "CMD_GET_CORRECTION_LINE";
    case CMD_SET_TIMERS_CONFIG:
        return "CMD_SET_TIMERS_CONFIG";
    case CMD_GET_TIMERS_CONFIG:
        return "CMD_GET_TIMERS_CONFIG";
    case CMD_GET_DEVICE_PARAMETRS:
        return "CMD_GET_DEVICE_PARAMETRS";
    case CMD_IP_ADDRESS:
        return "CMD_IP_ADDRESS";
    case CMD_CNTRL_TASK:
        return "CMD_CNTRL_TASK";
    case CMD_CNTRL_DOS:
        return "CMD_CNTRL_DOS";
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------------------------

bool PacketHeader::encode(unsigned char* buffer, std::size_t size) const
{
    // Clears and fills only the header's kSize bytes.
    return encodeInto(buffer, size, kSize, [this](Writer& w) { w.header(*this); });
}

// Written out rather than through decodeFrom, because the header has no nested header member to
// fill. On refusal *this keeps its old value.
bool PacketHeader::decode(const unsigned char* buffer, std::size_t size)
{
    if (buffer == nullptr || size < kSize) {
        return false;
    }
    Reader r(buffer, kSize);
    const PacketHeader h = r.header();
    if (!r.ok()) {
        return false;
    }
    *this = h;
    return true;
}

// Flags and status are sent as 0. Because encodeInto clears only the header's bytes, a payload the
// caller already placed after the header is kept. The send path depends on this, since it fills
// the payload first and the header second.
bool writeCommandHeader(unsigned char* buffer, std::size_t size, quint16 code, quint16 length)
{
    return PacketHeader{code, length, 0, 0}.encode(buffer, size);
}

// ---------------------------------------------------------------------------------------------
// Small commands
// ---------------------------------------------------------------------------------------------

bool ModePinsCommand::encode(unsigned char* buffer, std::size_t size) const
{
    // Header, then the pin bytes from offset 8.
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.bytes(8, pins);
    });
}

bool ModePinsCommand::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this,
                      [](Reader& r, ModePinsCommand& v) { r.bytes(8, &v.pins); });
}

bool DacCommand::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        // One signed 32-bit value at offset 8. SwitchCommand and LevelCommand below use the same
        // layout.
        w.i32(8, code);
    });
}

bool DacCommand::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, DacCommand& v) { v.code = r.i32(8); });
}

bool SwitchCommand::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.i32(8, state);
    });
}

bool SwitchCommand::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, SwitchCommand& v) { v.state = r.i32(8); });
}

bool LevelCommand::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.i32(8, level);
    });
}

bool LevelCommand::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, LevelCommand& v) { v.level = r.i32(8); });
}

// The echo is a 32-bit integer at offset 8, followed by the position as a float at offset 12.
bool PositionCommand::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.i32(8, echo);
        w.f32(12, position);
    });
}

bool PositionCommand::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, PositionCommand& v) {
        v.echo = r.i32(8);
        v.position = r.f32(12);
    });
}

// Seven consecutive floats, from offset 8 through byte 35.
bool TestDynamicCommand::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.f32(8, sineAmplitude);
        w.f32(12, sineFrequency);
        w.f32(16, sineDuration);
        w.f32(20, meander1Amplitude);
        w.f32(24, meander1HalfPeriod);
        w.f32(28, meander2Amplitude);
        w.f32(32, meander2HalfPeriod);
    });
}

bool TestDynamicCommand::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, TestDynamicCommand& v) {
        v.sineAmplitude = r.f32(8);
        v.sineFrequency = r.f32(12);
        v.sineDuration = r.f32(16);
        v.meander1Amplitude = r.f32(20);
        v.meander1HalfPeriod = r.f32(24);
        v.meander2Amplitude = r.f32(28);
        v.meander2HalfPeriod = r.f32(32);
    });
}

// Port at 8–9, four IP bytes at 10–13, six MAC bytes at 14–19, result byte at 20.
bool IpAddressCommand::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.u16(8, port);
        w.bytes(10, ip);
        w.bytes(14, mac);
        w.u8(20, result);
    });
}

bool IpAddressCommand::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, IpAddressCommand& v) {
        v.port = r.u16(8);
        r.bytes(10, &v.ip);
        r.bytes(14, &v.mac);
        v.result = r.u8(20);
    });
}

namespace {

/// One part of an address text: `width` characters at `start`, blanks around it ignored.
/// Gives 0 when the part is missing, not a number in `base`, or above `maximum`.
quint8 addressPart(const QString& text, int start, int width, int base)
{
    // When start lies past the end, mid() gives an empty string, toUInt then reports failure, and
    // the part is 0. A value such as 300 is above 0xFF and also gives 0.
    bool ok = false;
    const uint value = text.mid(start, width).trimmed().toUInt(&ok, base);
    return (ok && value <= 0xFF) ? quint8(value) : quint8(0);
}

} // namespace

std::array<quint8, 4> ipBytesFromText(const QString& text)
{
    std::array<quint8, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[std::size_t(i)] = addressPart(text, 4 * i, 3, 10);
    }
    return bytes;
}

// Each pair is read as hex at columns 0, 3, 6, 9, 12 and 15, and the separator can be any
// character. "00:1A:2B:3C:4D:5E" gives 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E.
std::array<quint8, 6> macBytesFromText(const QString& text)
{
    std::array<quint8, 6> bytes{};
    for (int i = 0; i < 6; ++i) {
        bytes[std::size_t(i)] = addressPart(text, 3 * i, 2, 16);
    }
    return bytes;
}

// " 502 " gives 502. Empty text, text that is not a number, and values above 65535 such as "70000"
// give 0.
quint16 portFromText(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    return (ok && value <= 0xFFFF) ? quint16(value) : quint16(0);
}

// Four floats: task at 8, position at 12, negative stroke at 16, positive stroke at 20.
bool ControlTask::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.f32(8, task);
        w.f32(12, position);
        w.f32(16, strokeNegative);
        w.f32(20, strokePositive);
    });
}

bool ControlTask::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, ControlTask& v) {
        v.task = r.f32(8);
        v.position = r.f32(12);
        v.strokeNegative = r.f32(16);
        v.strokePositive = r.f32(20);
    });
}

// ---------------------------------------------------------------------------------------------
// Device parameters
// ---------------------------------------------------------------------------------------------

namespace {

/// Bytes of a zero-terminated text field, up to its first zero or its whole width.
template <std::size_t N> QByteArray fieldText(const std::array<char, N>& field)
{
    // A field with no zero byte yields all N bytes, so the text is never read past the array.
    std::size_t length = 0;
    while (length < N && field[length] != '\0') {
        ++length;
    }
    return QByteArray(field.data(), int(length));
}

/// Copies `bytes` into the field (the caller keeps them below N) and zero-fills the rest.
template <std::size_t N> void setFieldText(std::array<char, N>* field, const QByteArray& bytes)
{
    // The field is cleared first, then at most N - 1 bytes are copied, so the last byte stays
    // zero. With N = 16, a 20-byte input keeps its first 15 bytes.
    field->fill('\0');
    const std::size_t length = std::min<std::size_t>(std::size_t(bytes.size()), N - 1);
    std::memcpy(field->data(), bytes.constData(), length);
}

} // namespace

// Puts the serial field at 28 bytes (36 - 8) and the whole record at 38 bytes.
static_assert(8 + DeviceParameters::kSerialSize == 36, "the version follows the serial number");
static_assert(36 + 2 == DeviceParameters::kSize, "the version ends the record");

// Latin-1 maps each byte to one character, so any serial bytes from the controller come back
// unchanged.
QString DeviceParameters::serialText() const
{
    return QString::fromLatin1(fieldText(serial));
}

void DeviceParameters::setSerialText(const QString& text)
{
    // Characters outside Latin-1 become '?' in toLatin1(). At most kSerialSize - 1 bytes are kept.
    setFieldText(&serial, text.toLatin1());
}

bool DeviceParameters::encode(unsigned char* buffer, std::size_t size) const
{
    // Serial bytes at 8–35, then the 16-bit software version at 36–37.
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.chars(8, serial);
        w.u16(36, softwareVersion);
    });
}

bool DeviceParameters::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, DeviceParameters& v) {
        r.chars(8, &v.serial);
        v.softwareVersion = r.u16(36);
    });
}

// ---------------------------------------------------------------------------------------------
// ADC values
// ---------------------------------------------------------------------------------------------

bool AdcValue::encode(unsigned char* buffer, std::size_t size) const
{
    // Bytes that no field covers, such as 14–15, 24–27, 40 and 93–95, stay zero from the Writer's
    // clear.
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.u16(8, adcNamp);
        w.u16(10, adcDos0);
        w.u16(12, adcDos1);
        w.f32(16, position);
        w.f32(20, pwm);
        w.f32(28, nampMilliamps);
        w.f32(36, dosToCurrent);
        w.u8(41, statusByte);
        w.floats(44, dosPosition);
        w.floats(56, dosTask);
        w.floats(68, dosOutput);
        w.floats(80, dosError);
        w.u8(92, currentValuesFlag);
        w.f32(96, powerDigital);
        w.f32(120, coilCurrent);
        w.f32(124, dosCurrent);
        w.u16(132, blockIndex);
        w.floats(136, responseChannel1);
        w.floats(648, responseChannel2);
    });
}

namespace {

// A template so that decode(), through decodeFrom's Reader, and decodeHead(), reading into *this,
// share one list of head offsets.
template <typename Reader> void readAdcHead(Reader& r, AdcValue& v)
{
    v.adcNamp = r.u16(8);
    v.adcDos0 = r.u16(10);
    v.adcDos1 = r.u16(12);
    v.position = r.f32(16);
    v.pwm = r.f32(20);
    v.nampMilliamps = r.f32(28);
    v.dosToCurrent = r.f32(36);
    v.statusByte = r.u8(41);
    r.floats(44, &v.dosPosition);
    r.floats(56, &v.dosTask);
    r.floats(68, &v.dosOutput);
    r.floats(80, &v.dosError);
    v.currentValuesFlag = r.u8(92);
    v.powerDigital = r.f32(96);
    v.coilCurrent = r.f32(120);
    v.dosCurrent = r.f32(124);
    v.blockIndex = r.u16(132);
}

} // namespace

bool AdcValue::decode(const unsigned char* buffer, std::size_t size)
{
    static_assert(648 + 4 * std::size_t(kBlockSamples) == kSize,
                  "response channel 2 ends the record");
    // The head fields, then both response channels, channel 2 starting where channel 1 ends.
    return decodeFrom(buffer, size, this, [](Reader& r, AdcValue& v) {
        readAdcHead(r, v);
        r.floats(136, &v.responseChannel1);
        r.floats(648, &v.responseChannel2);
    });
}

// Still requires the full record length. Only the head fields are replaced, and both response
// channels keep whatever they held before.
bool AdcValue::decodeHead(const unsigned char* buffer, std::size_t size)
{
    if (buffer == nullptr || size < kSize) {
        return false;
    }
    // Every field lies inside the record's length checked above, so no read can fail and
    // the fields are read in place (no copy of the two 512-byte channels).
    Reader r(buffer, kSize);
    header = r.header();
    readAdcHead(r, *this);
    return r.ok();
}

// ---------------------------------------------------------------------------------------------
// Settings record
// ---------------------------------------------------------------------------------------------

static_assert(316 + 1 + 3 == ZozideSettings::kSize, "motor imitation is the last field");

// Fills the 320-byte image. The three bytes after motorImitation, and any gap between fields, stay
// zero.
bool ZozideSettings::encode(unsigned char* buffer, std::size_t size) const
{
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        w.floats(8, mmPlus);
        w.floats(20, mmMinus);
        // The two arrays interleave on an 8-byte stride: adcPlus at 32, 40, 48 and adcMinus at 56,
        // 64, 72. The 4 bytes after each value stay zero.
        for (std::size_t i = 0; i < 3; ++i) {
            w.f32(32 + 8 * i, adcPlus[i]);
            w.f32(56 + 8 * i, adcMinus[i]);
        }
        w.floats(80, nolAdc);
        w.f32(92, pwmPlus);
        w.f32(96, pwmMinus);
        w.floats(100, kp);
        w.floats(112, kd);
        w.floats(124, ku);
        w.floats(136, kuPercent);
        w.floats(148, kus);
        w.floats(160, aos);
        w.floats(172, aosSmall);
        w.floats(184, ask);
        w.floats(196, ausk);
        w.bytes(208, feedbackEnabled);
        w.f32(212, dac4mA);
        w.f32(216, dac20mA);
        w.u8(220, currentOutputFromFeedback);
        w.f32(224, nampValPlus);
        w.f32(228, nampValMinus);
        w.f32(232, nampAdcPlus);
        w.f32(236, nampAdcMinus);
        w.f32(240, nampAdcZero);
        w.u8(244, taskByInputSignal);
        w.u8(245, inputRange);
        w.u8(246, inputInverted);
        w.u8(247, taskByEthernet);
        w.f32(248, resistor1);
        w.f32(252, resistor2);
        w.f32(256, driveLevel);
        w.f32(260, dacTestLevel);
        w.f32(264, dacControlLevel);
        w.f32(268, spareValue);
        w.floats(272, task);
        w.u8(284, driveStopped);
        w.u8(285, dividerReset);
        w.u8(286, correctionOn);
        w.f32(288, noSensingZonePlus);
        w.f32(292, noSensingZoneMinus);
        w.u8(296, noSensingZoneOn);
        w.f32(300, suppression);
        w.floats(304, kos);
        w.u8(316, motorImitation);
    });
}

// Uses the same offsets as encode(), so decoding an encoded record gives back the same image.
bool ZozideSettings::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, ZozideSettings& v) {
        r.floats(8, &v.mmPlus);
        r.floats(20, &v.mmMinus);
        for (std::size_t i = 0; i < 3; ++i) {
            v.adcPlus[i] = r.f32(32 + 8 * i);
            v.adcMinus[i] = r.f32(56 + 8 * i);
        }
        r.floats(80, &v.nolAdc);
        v.pwmPlus = r.f32(92);
        v.pwmMinus = r.f32(96);
        r.floats(100, &v.kp);
        r.floats(112, &v.kd);
        r.floats(124, &v.ku);
        r.floats(136, &v.kuPercent);
        r.floats(148, &v.kus);
        r.floats(160, &v.aos);
        r.floats(172, &v.aosSmall);
        r.floats(184, &v.ask);
        r.floats(196, &v.ausk);
        r.bytes(208, &v.feedbackEnabled);
        v.dac4mA = r.f32(212);
        v.dac20mA = r.f32(216);
        v.currentOutputFromFeedback = r.u8(220);
        v.nampValPlus = r.f32(224);
        v.nampValMinus = r.f32(228);
        v.nampAdcPlus = r.f32(232);
        v.nampAdcMinus = r.f32(236);
        v.nampAdcZero = r.f32(240);
        v.taskByInputSignal = r.u8(244);
        v.inputRange = r.u8(245);
        v.inputInverted = r.u8(246);
        v.taskByEthernet = r.u8(247);
        v.resistor1 = r.f32(248);
        v.resistor2 = r.f32(252);
        v.driveLevel = r.f32(256);
        v.dacTestLevel = r.f32(260);
        v.dacControlLevel = r.f32(264);
        v.spareValue = r.f32(268);
        r.floats(272, &v.task);
        v.driveStopped = r.u8(284);
        v.dividerReset = r.u8(285);
        v.correctionOn = r.u8(286);
        v.noSensingZonePlus = r.f32(288);
        v.noSensingZoneMinus = r.f32(292);
        v.noSensingZoneOn = r.u8(296);
        v.suppression = r.f32(300);
        r.floats(304, &v.kos);
        v.motorImitation = r.u8(316);
    });
}

// ---------------------------------------------------------------------------------------------
// Correction line
// ---------------------------------------------------------------------------------------------

bool CorrectionLine::encode(unsigned char* buffer, std::size_t size) const
{
    // 488 - 8 = 480 bytes at 12 per point gives 40 points.
    static_assert(8 + 12 * std::size_t(kPoints) == 488, "the points end where the tilt begins");
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        // Point j holds current, oil flow and correction at 8 + 12j. The last point, j = 39, takes
        // bytes 476–487.
        for (std::size_t j = 0; j < std::size_t(kPoints); ++j) {
            w.f32(8 + 12 * j, points[j].current);
            w.f32(12 + 12 * j, points[j].oilFlow);
            w.f32(16 + 12 * j, points[j].correction);
        }
        w.f32(488, tilt);
        w.f32(492, offsetY);
        // The count is stored and read as one unsigned byte (0–255), and bytes 497–499 stay zero.
        w.u8(496, count);
    });
}

bool CorrectionLine::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, CorrectionLine& v) {
        for (std::size_t j = 0; j < std::size_t(kPoints); ++j) {
            v.points[j].current = r.f32(8 + 12 * j);
            v.points[j].oilFlow = r.f32(12 + 12 * j);
            v.points[j].correction = r.f32(16 + 12 * j);
        }
        v.tilt = r.f32(488);
        v.offsetY = r.f32(492);
        v.count = r.u8(496);
    });
}

// ---------------------------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------------------------

QByteArray timerChannelNameBytes(const QString& text)
{
    // One byte of the field is kept back for the terminating zero that setFieldText() leaves.
    constexpr int kMaxBytes = int(TimerChannel::kNameSize) - 1;
    QByteArray bytes = text.toUtf8();
    // Drop text after an embedded zero: the field ends at its first zero anyway.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    // Text that fits is returned whole.
    if (bytes.size() <= kMaxBytes) {
        return bytes;
    }
    // Cut at a character boundary: never keep a lead byte whose continuation bytes are cut.
    int cut = kMaxBytes;
    // bytes.at(cut) is the first byte that would be dropped. While it is a UTF-8 continuation byte
    // (10xxxxxx), its character began earlier, so the cut moves back. Example: a 2-byte character
    // whose lead byte is at kMaxBytes - 1 and continuation at kMaxBytes: the continuation moves
    // cut to kMaxBytes - 1, the lead byte stops the loop, and the whole character is dropped.
    while (cut > 0 && (quint8(bytes.at(cut)) & 0xC0) == 0x80) {
        --cut;
    }
    bytes.truncate(cut);
    return bytes;
}

// Invalid UTF-8 from the controller is turned into replacement characters by fromUtf8() instead of
// being refused.
QString TimerChannel::nameText() const
{
    return QString::fromUtf8(fieldText(name));
}

void TimerChannel::setNameText(const QString& text)
{
    setFieldText(&name, timerChannelNameBytes(text));
}

bool TimerConfigAllValue::encode(unsigned char* buffer, std::size_t size) const
{
    // With the 736-byte record and five timers, each timer block is 144 bytes, and with four
    // channels each channel block is (144 - 16) / 4 = 32 bytes.
    static_assert(16 + kTimers * kTimerBlockSize == kSize, "five timer blocks end the record");
    static_assert(16 + TimerConfig::kChannels * kChannelBlockSize == kTimerBlockSize,
                  "four channel blocks end a timer block");
    return encodeInto(buffer, size, kSize, [this](Writer& w) {
        w.header(header);
        // The start-order bytes begin at 9, and byte 8 stays zero.
        w.bytes(9, startOrder);
        for (std::size_t t = 0; t < std::size_t(kTimers); ++t) {
            // Timer t starts at 16 + 144t: prescaler, period and clock division at +0, +4 and +8.
            // Bytes +12 to +15 stay zero.
            const std::size_t base = 16 + kTimerBlockSize * t;
            const TimerConfig& timer = timers[t];
            w.i32(base + 0, timer.prescaler);
            w.i32(base + 4, timer.period);
            w.i32(base + 8, timer.clockDivision);
            for (std::size_t c = 0; c < std::size_t(TimerConfig::kChannels); ++c) {
                // Example: timer 2, channel 3 starts at 16 + 288 + 16 + 96 = 416, with the name at
                // 416–431, polar at 432, pulse at 436, delay at 440 and the enable byte at 444.
                const std::size_t at = base + 16 + kChannelBlockSize * c;
                const TimerChannel& channel = timer.channels[c];
                w.chars(at, channel.name);
                w.i32(at + 16, channel.polar);
                w.i32(at + 20, channel.pulse);
                w.i32(at + 24, channel.delay);
                w.u8(at + 28, channel.en);
            }
        }
    });
}

bool TimerConfigAllValue::decode(const unsigned char* buffer, std::size_t size)
{
    return decodeFrom(buffer, size, this, [](Reader& r, TimerConfigAllValue& v) {
        // Reads the same offsets encode() writes, including the zero-terminated names as raw
        // bytes.
        r.bytes(9, &v.startOrder);
        for (std::size_t t = 0; t < std::size_t(kTimers); ++t) {
            const std::size_t base = 16 + kTimerBlockSize * t;
            TimerConfig& timer = v.timers[t];
            timer.prescaler = r.i32(base + 0);
            timer.period = r.i32(base + 4);
            timer.clockDivision = r.i32(base + 8);
            for (std::size_t c = 0; c < std::size_t(TimerConfig::kChannels); ++c) {
                const std::size_t at = base + 16 + kChannelBlockSize * c;
                TimerChannel& channel = timer.channels[c];
                r.chars(at, &channel.name);
                channel.polar = r.i32(at + 16);
                channel.pulse = r.i32(at + 20);
                channel.delay = r.i32(at + 24);
                channel.en = r.u8(at + 28);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Equality of wire images
// ---------------------------------------------------------------------------------------------

bool operator==(const PacketHeader& a, const PacketHeader& b)
{
    // The header has no gaps, so comparing field by field gives the same result as comparing the 8
    // bytes.
    return a.code == b.code && a.length == b.length && a.flags == b.flags && a.status == b.status;
}
bool operator==(const ModePinsCommand& a, const ModePinsCommand& b)
{
    // This and every operator below compare encoded images, so two records are equal exactly when
    // they would send identical bytes.
    return sameImage(a, b);
}
bool operator==(const DacCommand& a, const DacCommand& b)
{
    return sameImage(a, b);
}
bool operator==(const SwitchCommand& a, const SwitchCommand& b)
{
    return sameImage(a, b);
}
bool operator==(const LevelCommand& a, const LevelCommand& b)
{
    return sameImage(a, b);
}
bool operator==(const PositionCommand& a, const PositionCommand& b)
{
    return sameImage(a, b);
}
bool operator==(const TestDynamicCommand& a, const TestDynamicCommand& b)
{
    return sameImage(a, b);
}
bool operator==(const IpAddressCommand& a, const IpAddressCommand& b)
{
    return sameImage(a, b);
}
bool operator==(const ControlTask& a, const ControlTask& b)
{
    return sameImage(a, b);
}
bool operator==(const DeviceParameters& a, const DeviceParameters& b)
{
    return sameImage(a, b);
}
bool operator==(const AdcValue& a, const AdcValue& b)
{
    return sameImage(a, b);
}
bool operator==(const ZozideSettings& a, const ZozideSettings& b)
{
    return sameImage(a, b);
}
bool operator==(const CorrectionLine& a, const CorrectionLine& b)
{
    return sameImage(a, b);
}
bool operator==(const TimerConfigAllValue& a, const TimerConfigAllValue& b)
{
    return sameImage(a, b);
}
