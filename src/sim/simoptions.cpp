/*
 * Turns the simulator's command line into a SimOptions value, checking each option against its
 * range and stopping at the first bad one with a message. parseSimArguments declares every option
 * on a QCommandLineParser and settles help, version and stray arguments first. It then fills a
 * local SimOptions option by option and copies it to the caller only when all checks have passed.
 * parseErrorOption splits one repeatable CODE:STATUS entry, and addressOf derives each
 * controller's address from the first one.
 */
#include "sim/simoptions.h"

#include "link/records.h"

#include <QCommandLineParser>
#include <QRandomGenerator>

#include <cmath>

namespace sim {

QHostAddress SimOptions::addressOf(int index) const
{
    bool ok = false;
    const quint32 first = firstAddress.toIPv4Address(&ok);
    if (!ok || index < 0) {
        return QHostAddress();
    }
    return QHostAddress(first + quint32(index));
}

bool parseErrorOption(const QString& text, quint16* code, quint16* status)
{
    // Splits at the last colon. No colon (-1) or a colon at position 0 (empty code) is refused, as
    // is either null output pointer.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || code == nullptr || status == nullptr) {
        return false;
    }
    const QString codeText = text.left(colon).trimmed();
    const QString statusText = text.mid(colon + 1).trimmed();

    bool ok = false;
    uint codeValue = 0;
    // A name is compared case-insensitively with commandName of every code 0..0xFF and the loop
    // stops at the first match, so a code above 0xFF can only be given as a number.
    if (codeText.startsWith(QLatin1String("CMD_"), Qt::CaseInsensitive)) {
        for (uint candidate = 0; candidate <= 0xFF && !ok; ++candidate) {
            const char* name = commandName(quint16(candidate));
            if (name != nullptr &&
                codeText.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                codeValue = candidate;
                ok = true;
            }
        }
    } else {
        codeValue = codeText.toUInt(&ok, 0); // 0x.. hexadecimal, otherwise decimal
        // Numeric codes may use the whole 16-bit range, unlike names.
        ok = ok && codeValue <= 0xFFFF;
    }
    if (!ok) {
        return false;
    }
    // Status also accepts 0x.. or decimal; zero is refused, so a configured error always carries a
    // nonzero status. The outputs are written only after both parts parse, so on false they keep
    // their values.
    const uint statusValue = statusText.toUInt(&ok, 0);
    if (!ok || statusValue == 0 || statusValue > 0xFFFF) {
        return false;
    }
    *code = quint16(codeValue);
    *status = quint16(statusValue);
    return true;
}

ParseResult parseSimArguments(const QStringList& arguments, SimOptions* options, QString* message)
{
    QString ignored;
    // A null message is routed to a local string so that every error path below can assign to out
    // without a check.
    QString& out = message != nullptr ? *message : ignored;
    if (options == nullptr) {
        out = QStringLiteral("no options to fill");
        return ParseResult::Error;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Zozide valve controllers that answer the Zozide Settings tool over UDP."));
    // The help and version options are kept so their presence can be tested after parsing, before
    // any value is checked.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption count({"n", "count"}, "Number of controllers, 1..10 (default 1).", "N",
                                   "1");
    const QCommandLineOption address(
        {"a", "address"},
        "Address of the first controller; the others follow on consecutive addresses "
        "(default 127.0.0.2).",
        "A", "127.0.0.2");
    const QCommandLineOption port({"p", "port"}, "UDP port of every controller (default 5000).",
                                  "P", "5000");
    const QCommandLineOption networkIni(
        "write-network-ini", "Write a network.ini listing the controllers to FILE.", "FILE");
    const QCommandLineOption seed("seed", "Seed of the noise and of the loss (default: random).",
                                  "S");
    const QCommandLineOption loss("loss", "Probability that a datagram is lost, 0..1.", "F", "0");
    const QCommandLineOption delay("delay-ms", "Delay of every answer in ms, 0..60000.", "D", "0");
    const QCommandLineOption error(
        "error",
        "Answers to command CODE (name, 0x.. or decimal) carry STATUS and the command is "
        "refused. Repeatable.",
        "CODE:STATUS");
    const QCommandLineOption silent("silent", "Controller I (0-based) never answers. Repeatable.",
                                    "I");
    const QCommandLineOption state("state", "Keep the stored records in FILE across restarts.",
                                   "FILE");
    const QCommandLineOption log("log", "Write one line per received datagram to FILE.", "FILE");
    const QCommandLineOption strobe(
        "strobe-optimum",
        "Strobe delay at which the feedback sensor reads best, 0..65535 (default 1080).", "D",
        "1080");
    const QCommandLineOption fault(
        "sensor-fault", "Fault of the first feedback sensor: none, offset, gain, negative, dead.",
        "MODE", "none");
    const QCommandLineOption input(
        "input", "External input signal as a fraction of the selected range, -1..1 (default 0).",
        "F", "0");
    const QCommandLineOption sampleRate(
        "sample-rate", "Sample rate of recorded responses in Hz, 400..20000 (default 20000).", "HZ",
        "20000");
    // An option declared above but not added here would be rejected by parse() as unknown.
    parser.addOptions({count, address, port, networkIni, seed, loss, delay, error, silent, state,
                       log, strobe, fault, input, sampleRate});

    // parse() rather than process(): errors, help and version come back as text and a result
    // instead of the parser printing and exiting.
    if (!parser.parse(arguments)) {
        out = parser.errorText();
        return ParseResult::Error;
    }
    // Help is tested before version and before every value check, so --help with bad values still
    // yields the help text.
    if (parser.isSet(helpOption)) {
        out = parser.helpText();
        return ParseResult::Help;
    }
    if (parser.isSet(versionOption)) {
        out = QStringLiteral("zozide-sim 1.21");
        return ParseResult::Version;
    }
    // The simulator takes no positional arguments; the first one is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        out = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return ParseResult::Error;
    }

    // Values go into a local copy that starts from the struct defaults; *options is assigned only
    // at the very end, so on any Error the caller's options stay as they were. No option sets
    // manualClock, so it keeps its default.
    SimOptions parsed;
    bool ok = false;

    // Checked first because the address room check and the --silent index range below both depend
    // on the count.
    parsed.count = parser.value(count).toInt(&ok);
    if (!ok || parsed.count < 1 || parsed.count > SimOptions::kMaxControllers) {
        out = QStringLiteral("--count must be 1..10");
        return ParseResult::Error;
    }

    parsed.firstAddress = QHostAddress(parser.value(address));
    const quint32 first = parsed.firstAddress.toIPv4Address(&ok);
    // An unparsable text gives a null address and toIPv4Address fails; the protocol test also
    // keeps only addresses given as IPv4.
    if (!ok || parsed.firstAddress.protocol() != QAbstractSocket::IPv4Protocol) {
        out = QStringLiteral("--address must be an IPv4 address");
        return ParseResult::Error;
    }
    // Computed in 64 bits so the sum cannot wrap: the last controller is first + count - 1, e.g.
    // 0xFFFFFFFA with count 10 gives 0x100000003, past 0xFFFFFFFF, and is refused. This keeps
    // addressOf from wrapping.
    if (quint64(first) + quint64(parsed.count - 1) > 0xFFFFFFFFull) {
        out = QStringLiteral("--address leaves no room for %1 consecutive addresses")
                  .arg(parsed.count);
        return ParseResult::Error;
    }

    // Decimal only; port 0 is refused.
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue < 1 || portValue > 65535) {
        out = QStringLiteral("--port must be 1..65535");
        return ParseResult::Error;
    }
    parsed.port = quint16(portValue);

    parsed.networkIniPath = parser.value(networkIni);
    // value() is empty both when the option is absent and when it is given empty; isSet tells them
    // apart, so only an explicit empty name is an error.
    if (parser.isSet(networkIni) && parsed.networkIniPath.isEmpty()) {
        out = QStringLiteral("--write-network-ini needs a file name");
        return ParseResult::Error;
    }

    if (parser.isSet(seed)) {
        // Base 0 lets the seed be written as 0x.. hexadecimal, with a leading 0 as octal, or as
        // decimal.
        parsed.seed = parser.value(seed).toULongLong(&ok, 0);
        if (!ok) {
            out = QStringLiteral("--seed must be a whole number");
            return ParseResult::Error;
        }
    } else {
        // Random, and shown by the program so that the run can be repeated.
        parsed.seed = QRandomGenerator::global()->generate64();
    }

    parsed.loss = parser.value(loss).toDouble(&ok);
    // isfinite is tested before the range because a NaN fails both comparisons and would otherwise
    // pass as valid.
    if (!ok || !std::isfinite(parsed.loss) || parsed.loss < 0 || parsed.loss > 1) {
        out = QStringLiteral("--loss must be 0..1");
        return ParseResult::Error;
    }

    parsed.delayMs = parser.value(delay).toInt(&ok);
    if (!ok || parsed.delayMs < 0 || parsed.delayMs > 60000) {
        out = QStringLiteral("--delay-ms must be 0..60000");
        return ParseResult::Error;
    }

    // Each repeat adds one entry; a later entry for the same code replaces the status of an
    // earlier one, because QMap::insert overwrites.
    for (const QString& entry : parser.values(error)) {
        quint16 code = 0;
        quint16 status = 0;
        if (!parseErrorOption(entry, &code, &status)) {
            out = QStringLiteral("--error %1: expected CODE:STATUS, STATUS 1..65535").arg(entry);
            return ParseResult::Error;
        }
        parsed.errors.insert(code, status);
    }

    // Indexes are checked against the count parsed above; a repeated index collapses in the set.
    for (const QString& text : parser.values(silent)) {
        const int index = text.toInt(&ok);
        if (!ok || index < 0 || index >= parsed.count) {
            out = QStringLiteral("--silent %1: not a controller index 0..%2")
                      .arg(text)
                      .arg(parsed.count - 1);
            return ParseResult::Error;
        }
        parsed.silent.insert(index);
    }

    // Taken as given; an empty path leaves that feature off, and nothing here opens or checks the
    // files.
    parsed.statePath = parser.value(state);
    parsed.logPath = parser.value(log);

    parsed.strobeOptimum = parser.value(strobe).toDouble(&ok);
    // Same finiteness test as for --loss, for the same NaN reason.
    if (!ok || !std::isfinite(parsed.strobeOptimum) || parsed.strobeOptimum < 0 ||
        parsed.strobeOptimum > 65535) {
        out = QStringLiteral("--strobe-optimum must be 0..65535");
        return ParseResult::Error;
    }

    // The name is passed as a Latin-1 C string; when sensorFaultFromName reports no match, the
    // option is refused.
    if (!sensorFaultFromName(parser.value(fault).toLatin1().constData(), &parsed.sensorFault)) {
        out = QStringLiteral("--sensor-fault must be none, offset, gain, negative or dead");
        return ParseResult::Error;
    }

    parsed.inputSignal = parser.value(input).toDouble(&ok);
    // The input signal, like --loss, must be finite, since a NaN would pass the range test.
    if (!ok || !std::isfinite(parsed.inputSignal) || parsed.inputSignal < -1 ||
        parsed.inputSignal > 1) {
        out = QStringLiteral("--input must be -1..1");
        return ParseResult::Error;
    }

    parsed.sampleRate = parser.value(sampleRate).toInt(&ok);
    if (!ok || parsed.sampleRate < 400 || parsed.sampleRate > 20000) {
        out = QStringLiteral("--sample-rate must be 400..20000");
        return ParseResult::Error;
    }

    *options = parsed;
    // Reached only after every option has passed, right after the single write to the caller's
    // options.
    return ParseResult::Ok;
}

} // namespace sim
