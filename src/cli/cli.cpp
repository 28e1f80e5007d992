/*
 * Runs the command-line verbs that talk over UDP to the controllers listed in network.ini, without
 * the window. run takes the verb from the second argument and passes a Session to one run*
 * function. The Session carries the output streams, link options, the controller list and the
 * Exchanger. Each verb parses its options through parseVerb, then loadControllers,
 * selectControllers and openLink must succeed in that order before askAll or the Exchanger's send
 * is used. list, backup, diff and restore exchange requests and answers in batches, while watch
 * polls on a timer in its own event loop, reads the socket directly and ends when the process-wide
 * stop flag is set.
 */
#include "cli/cli.h"

#include "cli/exchange.h"
#include "cli/fieldtable.h"
#include "cli/fleet.h"
#include "link/records.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>

namespace cli {

namespace {

// Read only by watch, before and during its event loop. It is atomic so that a store and a load on
// different threads do not race.
std::atomic<bool> g_stop{false};

// Program name used in messages and passed as the first argument to each verb's parser.
const QString kProgram = QStringLiteral("zozide-cli");

// Written to stdout for help, and to stderr with exit code 2 when no verb is given or the verb is
// unknown.
QString generalHelp()
{
    return QStringLiteral(
        "Usage: zozide-cli VERB [options]\n"
        "Fleet work with the Zozide controllers of network.ini, without the window.\n"
        "\n"
        "Verbs:\n"
        "  list                      every controller with serial number, firmware version and\n"
        "                            round-trip time, or \"no answer\"\n"
        "  backup OUTDIR             settings, correction line and timers of each controller to\n"
        "                            .clps/.clpt reserve copies named by serial number and UTC "
        "time\n"
        "  diff FILE [FILE2]         a reserve copy against a controller or another copy, field "
        "by\n"
        "                            field (exit 0 equal, 1 different)\n"
        "  restore FILE --controller N [--yes]\n"
        "                            writes a reserve copy to a controller, reads it back and\n"
        "                            verifies it; without --yes only shows the differences\n"
        "  watch                     live measurements as a table, or CSV with --csv\n"
        "\n"
        "Controllers are numbered by their line in network.ini, from 0.\n"
        "Exit codes: 0 success, 1 a controller failed or the records differ, 2 bad usage.\n"
        "\"zozide-cli VERB --help\" describes a verb's options.\n");
}

/// Options every verb that talks to controllers shares.
struct CommonOptions {
    // The defaults of timeout and retries are strings; parseVerb converts and checks them.
    QCommandLineOption dataDir{QStringLiteral("data-dir"),
                               QStringLiteral("Folder of network.ini (default: csv beside the "
                                              "program, as the window)."),
                               QStringLiteral("D")};
    QCommandLineOption timeout{QStringLiteral("timeout"),
                               QStringLiteral("Milliseconds to wait for an answer before sending "
                                              "again (default 500)."),
                               QStringLiteral("MS"), QStringLiteral("500")};
    QCommandLineOption retries{QStringLiteral("retries"),
                               QStringLiteral("Times a request is sent again before a controller "
                                              "counts as silent (default 2)."),
                               QStringLiteral("N"), QStringLiteral("2")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Machine-readable output (JSON on standard output).")};
};

// One per call of run. openLink creates the exchanger, which lives until run returns.
struct Session {
    Session(QTextStream& output, QTextStream& errors)
        : out(output)
        , err(errors)
    {
    }

    QTextStream& out;
    QTextStream& err;
    // Set by the caller. When true, watch redraws its table in place with escape codes.
    bool terminal = false;
    bool json = false;
    LinkOptions link;
    QString dataDir;
    QVector<Controller> controllers;
    std::unique_ptr<Exchanger> exchanger;

    // Returns kExitUsage, so a caller can return the result directly.
    int usageError(const QString& message)
    {
        err << kProgram << ": " << message << Qt::endl;
        return kExitUsage;
    }
};

// A zero-filled command of the length commandLength gives for the code, whose header carries the
// code and the buffer's own size as the length.
QByteArray requestDatagram(quint16 code)
{
    QByteArray bytes(int(commandLength(code)), '\0');
    writeCommandHeader(reinterpret_cast<unsigned char*>(bytes.data()), std::size_t(bytes.size()),
                       code, quint16(bytes.size()));
    return bytes;
}

/// The image as a command datagram: the file's payload with a fresh header.
QByteArray commandDatagram(quint16 code, const QByteArray& image)
{
    // Only the header bytes are overwritten with the set code and the image's length; the payload
    // is sent exactly as it was loaded.
    QByteArray bytes = image;
    writeCommandHeader(reinterpret_cast<unsigned char*>(bytes.data()), std::size_t(bytes.size()),
                       code, quint16(bytes.size()));
    return bytes;
}

// Timers breaks out of the switch, so the return below serves it and any value outside the three
// cases.
quint16 getCode(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Settings:
        return CMD_GET_ZOZIDE_SETTINGS;
    case RecordKind::CorrectionLine:
        return CMD_GET_CORRECTION_LINE;
    case RecordKind::Timers:
        break;
    }
    return CMD_GET_TIMERS_CONFIG;
}

quint16 setCode(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Settings:
        return CMD_SET_ZOZIDE_SETTINGS;
    case RecordKind::CorrectionLine:
        return CMD_SET_CORRECTION_LINE;
    case RecordKind::Timers:
        break;
    }
    return CMD_SET_TIMERS_CONFIG;
}

QString describe(const Controller& c)
{
    return QStringLiteral("controller %1 (%2:%3)").arg(c.index).arg(c.ipText).arg(c.port);
}

// JSON has no NaN or infinity, so such values are written as the text QString::number gives them.
QJsonValue jsonNumber(double value)
{
    if (std::isnan(value) || std::isinf(value)) {
        return QJsonValue(QString::number(value));
    }
    return QJsonValue(value);
}

/// Left-aligned columns, two blanks apart.
void printTable(QTextStream& out, const QVector<QStringList>& rows)
{
    QVector<int> widths;
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            if (widths.size() <= c) {
                widths.append(0);
            }
            widths[c] = qMax(widths[c], row.at(c).size());
        }
    }
    for (const QStringList& row : rows) {
        QString line;
        for (int c = 0; c < row.size(); ++c) {
            line += c + 1 < row.size() ? row.at(c).leftJustified(widths[c] + 2) : row.at(c);
        }
        out << line << '\n';
    }
}

/// Parses one verb's command line. Returns -1 to go on, or the exit code to return.
int parseVerb(Session* s, QCommandLineParser* parser, CommonOptions* common, const QString& verb,
              const QString& description, const QStringList& arguments, bool talks, bool hasJson)
{
    parser->setApplicationDescription(description);
    parser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser->addOption(help);
    if (talks) {
        parser->addOption(common->dataDir);
        parser->addOption(common->timeout);
        parser->addOption(common->retries);
    }
    if (hasJson) {
        parser->addOption(common->json);
    }
    QStringList args = arguments.mid(2);
    args.prepend(kProgram);
    if (!parser->parse(args)) {
        return s->usageError(parser->errorText() +
                             QStringLiteral(" (see \"zozide-cli %1 --help\")").arg(verb));
    }
    if (parser->isSet(help)) {
        QString text = parser->helpText();
        // QCommandLineParser writes "Usage: <name>"; the verb is put after the name so the usage
        // line reads as it is typed.
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                     QStringLiteral("Usage: zozide-cli ") + verb);
        s->out << text;
        return kExitOk;
    }
    if (hasJson) {
        s->json = parser->isSet(common->json);
    }
    // Verbs without link options stop here, and link and dataDir keep their defaults.
    if (!talks) {
        return -1;
    }
    bool ok = false;
    s->link.timeoutMs = parser->value(common->timeout).toInt(&ok);
    // "0", "-5" and "abc" are rejected, because the timeout must be at least 1 ms.
    if (!ok || s->link.timeoutMs < 1) {
        return s->usageError(QStringLiteral("--timeout needs a number of milliseconds above 0"));
    }
    s->link.retries = parser->value(common->retries).toInt(&ok);
    // A value of 0 is allowed and means each request is sent once.
    if (!ok || s->link.retries < 0) {
        return s->usageError(QStringLiteral("--retries needs a number of 0 or more"));
    }
    // Without --data-dir, the folder comes from defaultDataDir.
    s->dataDir = parser->isSet(common->dataDir) ? parser->value(common->dataDir) : defaultDataDir();
    return -1;
}

/// Reads network.ini; returns -1 to go on or the exit code.
int loadControllers(Session* s)
{
    QString error;
    // A network.ini that cannot be read ends the verb with exit code 2 and readNetworkList's
    // message.
    if (!readNetworkList(s->dataDir, &s->controllers, &error)) {
        return s->usageError(error);
    }
    return -1;
}

/// Opens the socket above the lowest controller port, as the window's clients do.
int openLink(Session* s, const QVector<Controller>& selected)
{
    // Entries with port 0 are ignored. Example: ports 5000 and 4000 give lowest 4000, so open is
    // asked to start at 4001. All-zero ports, or a lowest port of 65535 with no port above it,
    // pass 0.
    quint16 lowest = 0;
    for (const Controller& c : selected) {
        if (c.port != 0 && (lowest == 0 || c.port < lowest)) {
            lowest = c.port;
        }
    }
    s->exchanger = std::make_unique<Exchanger>(s->link);
    QString error;
    const quint16 first = lowest == 0 || lowest == 65535 ? 0 : quint16(lowest + 1);
    if (!s->exchanger->open(first, &error)) {
        return s->usageError(error);
    }
    return -1;
}

/// Asks every controller for one code; answers in controller order.
QVector<Answer> askAll(Session* s, const QVector<Controller>& controllers, quint16 code)
{
    // One request per controller, in the same order, so callers take answer i for controller i.
    QVector<Request> requests;
    for (const Controller& c : controllers) {
        requests.append({c.address, c.port, requestDatagram(code)});
    }
    return s->exchanger->exchange(requests);
}

// ---------------------------------------------------------------------------------------------
// list
// ---------------------------------------------------------------------------------------------

int runList(Session* s, const QStringList& arguments)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption controller(QStringLiteral("controller"),
                                        QStringLiteral("Only these controllers: N, N,M or all."),
                                        QStringLiteral("N|all"), QStringLiteral("all"));
    parser.addOption(controller);
    int code = parseVerb(s, &parser, &common, QStringLiteral("list"),
                         QStringLiteral("Lists the controllers of network.ini with their answer to "
                                        "CMD_GET_DEVICE_PARAMETRS."),
                         arguments, true, true);
    if (code >= 0) {
        return code;
    }
    // list accepts options only; any positional argument is a usage error.
    if (!parser.positionalArguments().isEmpty()) {
        return s->usageError(QStringLiteral("list takes no file or folder"));
    }
    if ((code = loadControllers(s)) >= 0) {
        return code;
    }
    QVector<Controller> selected;
    QString error;
    if (!selectControllers(parser.value(controller), s->controllers, true, &selected, &error)) {
        return s->usageError(error);
    }
    if ((code = openLink(s, selected)) >= 0) {
        return code;
    }
    const QVector<Answer> answers = askAll(s, selected, CMD_GET_DEVICE_PARAMETRS);

    bool allOk = true;
    QJsonArray list;
    QVector<QStringList> rows{{QStringLiteral("#"), QStringLiteral("ADDRESS"),
                               QStringLiteral("PORT"), QStringLiteral("MAC"),
                               QStringLiteral("SERIAL"), QStringLiteral("FIRMWARE"),
                               QStringLiteral("ROUND TRIP")}};
    // Each controller yields both a JSON item and a table row, and only the chosen form is
    // printed.
    for (int i = 0; i < selected.size(); ++i) {
        const Controller& c = selected.at(i);
        const Answer& a = answers.at(i);
        QJsonObject item{
            {QStringLiteral("index"), c.index},   {QStringLiteral("address"), c.ipText},
            {QStringLiteral("port"), c.port},     {QStringLiteral("mac"), c.macText},
            {QStringLiteral("answered"), a.ok()}, {QStringLiteral("attempts"), a.attempts}};
        QStringList row{QString::number(c.index), c.ipText, QString::number(c.port), c.macText};
        DeviceParameters parameters;
        // An answer that arrives but does not decode as device parameters also counts as a
        // failure.
        if (a.ok() && decodeRecord(a.datagram, &parameters)) {
            item.insert(QStringLiteral("serial"), parameters.serialText());
            item.insert(QStringLiteral("firmware"), parameters.softwareVersion);
            item.insert(QStringLiteral("roundTripMs"), a.roundTripMs);
            row << parameters.serialText() << QString::number(parameters.softwareVersion)
                << QStringLiteral("%1 ms").arg(a.roundTripMs, 0, 'f', 1);
        } else {
            allOk = false;
            item.insert(QStringLiteral("error"), failureText(a));
            // The status number is added only when the controller answered with an error status.
            if (a.outcome == Answer::Outcome::ErrorStatus) {
                item.insert(QStringLiteral("status"), a.status);
            }
            row << failureText(a);
        }
        list.append(item);
        rows.append(row);
    }
    if (s->json) {
        s->out << QJsonDocument(QJsonObject{{QStringLiteral("controllers"), list},
                                            {QStringLiteral("ok"), allOk}})
                      .toJson(QJsonDocument::Indented);
    } else {
        printTable(s->out, rows);
    }
    // Exit code 1 when any selected controller failed to give its parameters.
    return allOk ? kExitOk : kExitFailed;
}

// ---------------------------------------------------------------------------------------------
// backup
// ---------------------------------------------------------------------------------------------

struct BackupState {
    // error stays empty while the controller is still in the run; once set, later steps skip it.
    Controller controller;
    QString error;
    QString serial;
    ReserveCopy settings;
    ReserveCopy timers;
    // Paths of the written .clps and .clpt, filled only when both were saved.
    QStringList files;
};

int runBackup(Session* s, const QStringList& arguments)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption controller(
        QStringLiteral("controller"),
        QStringLiteral("Controllers to back up: N, N,M or all (default all)."),
        QStringLiteral("N|all"), QStringLiteral("all"));
    parser.addOption(controller);
    parser.addPositionalArgument(QStringLiteral("OUTDIR"),
                                 QStringLiteral("Folder for the copies (created when missing)."));
    int code = parseVerb(
        s, &parser, &common, QStringLiteral("backup"),
        QStringLiteral("Reads settings, correction line and timers of each controller and writes "
                       "SERIAL_yyyyMMddTHHmmssZ.clps and .clpt, the window's reserve-copy "
                       "formats. A controller that does not answer is reported and skipped; the "
                       "exit code is 0 only when every controller was saved."),
        arguments, true, true);
    if (code >= 0) {
        return code;
    }
    if (parser.positionalArguments().size() != 1) {
        return s->usageError(QStringLiteral("backup needs one OUTDIR"));
    }
    if ((code = loadControllers(s)) >= 0) {
        return code;
    }
    const QString outDir = parser.positionalArguments().constFirst();
    QVector<Controller> selected;
    QString error;
    if (!selectControllers(parser.value(controller), s->controllers, true, &selected, &error)) {
        return s->usageError(error);
    }
    if (!QDir().mkpath(outDir)) {
        return s->usageError(QStringLiteral("cannot create %1").arg(outDir));
    }
    if ((code = openLink(s, selected)) >= 0) {
        return code;
    }
    // One time for the whole run, so every file name carries the same timestamp.
    const QDateTime started = QDateTime::currentDateTimeUtc();

    QVector<BackupState> states;
    for (const Controller& c : selected) {
        BackupState state;
        state.controller = c;
        state.settings.type = ReserveCopy::Type::Settings;
        state.timers.type = ReserveCopy::Type::Timers;
        states.append(state);
    }
    // One step for every controller still in the run: the device parameters first (the file
    // name needs the serial number), then the three records.
    const QVector<quint16> steps{CMD_GET_DEVICE_PARAMETRS, CMD_GET_ZOZIDE_SETTINGS,
                                 CMD_GET_CORRECTION_LINE, CMD_GET_TIMERS_CONFIG};
    // Only controllers without an error are asked, and alive maps answer k back to its state.
    // Example: with three controllers and controller 1 silent at the first step, later steps ask
    // only 0 and 2, and alive is {0, 2}.
    for (quint16 step : steps) {
        QVector<int> alive;
        QVector<Controller> asked;
        for (int i = 0; i < states.size(); ++i) {
            if (states[i].error.isEmpty()) {
                alive.append(i);
                asked.append(states[i].controller);
            }
        }
        // Every controller has failed, so the remaining steps are skipped.
        if (asked.isEmpty()) {
            break;
        }
        const QVector<Answer> answers = askAll(s, asked, step);
        for (int k = 0; k < alive.size(); ++k) {
            BackupState& state = states[alive[k]];
            const Answer& a = answers.at(k);
            const QString what = QString::fromLatin1(commandName(step));
            if (!a.ok()) {
                state.error = QStringLiteral("%1: %2").arg(what, failureText(a));
                continue;
            }
            if (step == CMD_GET_DEVICE_PARAMETRS) {
                DeviceParameters parameters;
                decodeRecord(a.datagram, &parameters);
                state.serial = parameters.serialText();
                continue;
            }
            // Settings and correction line both go into the settings copy (.clps); the timers go
            // into the timers copy (.clpt).
            const RecordKind kind = step == CMD_GET_ZOZIDE_SETTINGS   ? RecordKind::Settings
                                    : step == CMD_GET_CORRECTION_LINE ? RecordKind::CorrectionLine
                                                                      : RecordKind::Timers;
            const QByteArray image = normalizedImage(kind, a.datagram);
            (kind == RecordKind::Timers ? state.timers : state.settings).setImage(kind, image);
        }
    }

    bool allOk = true;
    QJsonArray list;
    QVector<QStringList> rows;
    const QStringList extensions{QStringLiteral(".clps"), QStringLiteral(".clpt")};
    for (BackupState& state : states) {
        if (state.error.isEmpty()) {
            // The base name comes from the serial number, the controller index and the start time,
            // and is checked against both extensions so the pair shares one name.
            const QString base = freeBaseName(
                outDir, backupBaseName(state.serial, state.controller.index, started), extensions);
            const QString clps = QDir(outDir).filePath(base + extensions[0]);
            const QString clpt = QDir(outDir).filePath(base + extensions[1]);
            if (!saveReserveCopy(clps, state.settings)) {
                state.error = QStringLiteral("cannot write %1").arg(clps);
            } else if (!saveReserveCopy(clpt, state.timers)) {
                // The .clps is deleted when the .clpt cannot be written, so a controller never
                // leaves half a pair behind.
                QFile::remove(clps);
                state.error = QStringLiteral("cannot write %1").arg(clpt);
            } else {
                state.files << clps << clpt;
            }
        }
        const Controller& c = state.controller;
        QJsonObject item{{QStringLiteral("index"), c.index},
                         {QStringLiteral("address"), c.ipText},
                         {QStringLiteral("port"), c.port},
                         {QStringLiteral("ok"), state.error.isEmpty()}};
        if (!state.serial.isEmpty()) {
            item.insert(QStringLiteral("serial"), state.serial);
        }
        if (state.error.isEmpty()) {
            item.insert(QStringLiteral("files"), QJsonArray::fromStringList(state.files));
            // Backup rows have no title row: one line per controller with its index, serial and
            // the saved names.
            rows.append({QString::number(c.index), state.serial,
                         QStringLiteral("saved %1, %2")
                             .arg(QFileInfo(state.files[0]).fileName(),
                                  QFileInfo(state.files[1]).fileName())});
        } else {
            allOk = false;
            item.insert(QStringLiteral("error"), state.error);
            rows.append({QString::number(c.index), state.serial.isEmpty() ? c.ipText : state.serial,
                         QStringLiteral("NOT SAVED: %1").arg(state.error)});
        }
        list.append(item);
    }
    // Counts controllers whose pair was written, after write errors have been recorded.
    int saved = 0;
    for (const BackupState& state : states) {
        saved += state.error.isEmpty() ? 1 : 0;
    }
    if (s->json) {
        s->out << QJsonDocument(QJsonObject{{QStringLiteral("outputDir"), outDir},
                                            {QStringLiteral("time"), started.toString(Qt::ISODate)},
                                            {QStringLiteral("controllers"), list},
                                            {QStringLiteral("ok"), allOk}})
                      .toJson(QJsonDocument::Indented);
    } else {
        printTable(s->out, rows);
        s->out << QStringLiteral("Saved %1 of %2 controllers to %3")
                      .arg(saved)
                      .arg(states.size())
                      .arg(QDir::toNativeSeparators(outDir))
               << '\n';
    }
    // Exit code 0 only when every selected controller was saved.
    return allOk ? kExitOk : kExitFailed;
}

// ---------------------------------------------------------------------------------------------
// diff
// ---------------------------------------------------------------------------------------------

/// Reads the records of `copy`'s type from one controller into `current`. False with the
/// reason when one of them does not come.
bool readRecords(Session* s, const Controller& c, ReserveCopy::Type type, ReserveCopy* current,
                 QString* error)
{
    // type must be set before records() is called, because the list of records depends on it.
    current->type = type;
    for (RecordKind kind : current->records()) {
        // Each record is asked alone from the one controller, and the first record that does not
        // come stops the read.
        const QVector<Answer> answers = askAll(s, {c}, getCode(kind));
        if (!answers.constFirst().ok()) {
            *error = QStringLiteral("%1: %2: %3")
                         .arg(describe(c), QString::fromLatin1(commandName(getCode(kind))),
                              failureText(answers.constFirst()));
            return false;
        }
        current->setImage(kind, normalizedImage(kind, answers.constFirst().datagram));
    }
    return true;
}

// Walks a's records; callers make sure b has the same type, either by checking it or by reading b
// with a's type.
QVector<FieldDifference> diffCopies(const ReserveCopy& a, const ReserveCopy& b)
{
    QVector<FieldDifference> all;
    for (RecordKind kind : a.records()) {
        all += diffImages(kind, a.image(kind), b.image(kind));
    }
    return all;
}

void printDiff(Session* s, const QString& nameA, const QString& nameB,
               const QVector<FieldDifference>& differences)
{
    if (s->json) {
        QJsonArray list;
        for (const FieldDifference& d : differences) {
            QJsonObject item{{QStringLiteral("record"), recordName(d.record)},
                             {QStringLiteral("field"), d.field.name},
                             {QStringLiteral("label"), d.field.label},
                             {QStringLiteral("unit"), d.field.unit},
                             {QStringLiteral("offset"), d.field.offset}};
            // Text fields are compared as strings; every other field is written as a number, with
            // NaN and infinity passed through jsonNumber.
            if (d.field.type == FieldType::Text16) {
                item.insert(QStringLiteral("a"), d.a);
                item.insert(QStringLiteral("b"), d.b);
            } else {
                item.insert(QStringLiteral("a"), jsonNumber(d.numberA));
                item.insert(QStringLiteral("b"), jsonNumber(d.numberB));
            }
            list.append(item);
        }
        s->out << QJsonDocument(QJsonObject{{QStringLiteral("a"), nameA},
                                            {QStringLiteral("b"), nameB},
                                            {QStringLiteral("equal"), differences.isEmpty()},
                                            {QStringLiteral("differences"), list}})
                      .toJson(QJsonDocument::Indented);
        return;
    }
    s->out << "a: " << nameA << '\n' << "b: " << nameB << '\n';
    if (differences.isEmpty()) {
        s->out << "No differences.\n";
        return;
    }
    QVector<QStringList> rows{{QStringLiteral("RECORD"), QStringLiteral("FIELD"),
                               QStringLiteral("NAME"), QStringLiteral("UNIT"), QStringLiteral("A"),
                               QStringLiteral("B")}};
    for (const FieldDifference& d : differences) {
        rows.append({recordName(d.record), d.field.name, d.field.label,
                     d.field.unit.isEmpty() ? QStringLiteral("-") : d.field.unit, d.a, d.b});
    }
    printTable(s->out, rows);
    // Example: one difference prints "1 field differs.", three print "3 fields differ."
    s->out << differences.size()
           << (differences.size() == 1 ? " field differs.\n" : " fields differ.\n");
}

int runDiff(Session* s, const QStringList& arguments)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption controller(
        QStringLiteral("controller"),
        QStringLiteral("Controller to compare FILE with (default 0)."), QStringLiteral("N"),
        QStringLiteral("0"));
    parser.addOption(controller);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A reserve copy (.clps or .clpt)."));
    parser.addPositionalArgument(
        QStringLiteral("FILE2"),
        QStringLiteral("Another reserve copy of the same type; without it FILE is compared with "
                       "the controller."),
        QStringLiteral("[FILE2]"));
    int code = parseVerb(s, &parser, &common, QStringLiteral("diff"),
                         QStringLiteral("Compares a reserve copy with a controller, or two copies, "
                                        "field by field. Exit code 0 when equal, 1 when "
                                        "different."),
                         arguments, true, true);
    if (code >= 0) {
        return code;
    }
    const QStringList files = parser.positionalArguments();
    // Exactly one or two positional arguments are accepted.
    if (files.isEmpty() || files.size() > 2) {
        return s->usageError(QStringLiteral("diff needs FILE, or FILE1 and FILE2"));
    }
    ReserveCopy a;
    QString error;
    if (!loadReserveCopy(files[0], &a, &error)) {
        return s->usageError(error);
    }
    ReserveCopy b;
    QString nameB;
    if (files.size() == 2) {
        // isSet is true only when --controller is written on the line, so the default "0" alone
        // does not trigger this error.
        if (parser.isSet(controller)) {
            return s->usageError(QStringLiteral("diff of two files takes no --controller"));
        }
        if (!loadReserveCopy(files[1], &b, &error)) {
            return s->usageError(error);
        }
        if (b.type != a.type) {
            return s->usageError(QStringLiteral("%1 and %2 are not copies of the same kind")
                                     .arg(files[0], files[1]));
        }
        nameB = files[1];
    } else {
        if ((code = loadControllers(s)) >= 0) {
            return code;
        }
        QVector<Controller> selected;
        if (!selectControllers(parser.value(controller), s->controllers, false, &selected,
                               &error)) {
            return s->usageError(error);
        }
        // A selection such as "all" or "0,1" names several controllers and is rejected.
        if (selected.size() != 1) {
            return s->usageError(QStringLiteral("diff compares with one controller"));
        }
        if ((code = openLink(s, selected)) >= 0) {
            return code;
        }
        // The controller's records are read with the file's type, so both sides list the same
        // records.
        if (!readRecords(s, selected.constFirst(), a.type, &b, &error)) {
            s->err << kProgram << ": " << error << Qt::endl;
            return kExitUsage;
        }
        nameB = describe(selected.constFirst());
    }
    const QVector<FieldDifference> differences = diffCopies(a, b);
    printDiff(s, files[0], nameB, differences);
    // Exit code 0 when equal, 1 when any field differs.
    return differences.isEmpty() ? kExitOk : kExitFailed;
}

// ---------------------------------------------------------------------------------------------
// restore
// ---------------------------------------------------------------------------------------------

/// Status of an error report from `target` for a command code among the unmatched datagrams of
/// the last exchange, 0 when there is none.
quint16 refusalStatus(const Exchanger& exchanger, const Controller& target, quint16 code)
{
    // Looks through the datagrams of the last exchange that matched no request. The first one from
    // the target's IPv4 address with a decodable header, the same low eight bits of command code
    // and a non-zero status gives the result.
    for (const auto& stray : exchanger.unmatched()) {
        PacketHeader header;
        if (stray.first.toIPv4Address() == target.address.toIPv4Address() &&
            header.decode(reinterpret_cast<const unsigned char*>(stray.second.constData()),
                          std::size_t(stray.second.size())) &&
            (header.code & 0xFF) == (code & 0xFF) && header.status != 0) {
            return header.status;
        }
    }
    return 0;
}

int runRestore(Session* s, const QStringList& arguments)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption controller(QStringLiteral("controller"),
                                        QStringLiteral("Controller to write (required)."),
                                        QStringLiteral("N"));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("Write. Without it the differences are shown and "
                                                "nothing is changed."));
    parser.addOption(controller);
    parser.addOption(yes);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A reserve copy: .clps writes settings and "
                                                "correction line, .clpt the timers."));
    int code = parseVerb(
        s, &parser, &common, QStringLiteral("restore"),
        QStringLiteral("Writes a reserve copy to one controller, reads the records back and "
                       "verifies them byte for byte (a write that does not read back is sent "
                       "again, up to --retries times). Exit code 0 when verified."),
        arguments, true, false);
    if (code >= 0) {
        return code;
    }
    if (parser.positionalArguments().size() != 1) {
        return s->usageError(QStringLiteral("restore needs one FILE"));
    }
    // --controller has no default here, so restore never writes to a controller that was not
    // named.
    if (!parser.isSet(controller)) {
        return s->usageError(QStringLiteral("restore needs --controller N"));
    }
    const QString file = parser.positionalArguments().constFirst();
    ReserveCopy copy;
    QString error;
    if (!loadReserveCopy(file, &copy, &error)) {
        return s->usageError(error);
    }
    if ((code = loadControllers(s)) >= 0) {
        return code;
    }
    QVector<Controller> selected;
    if (!selectControllers(parser.value(controller), s->controllers, false, &selected, &error)) {
        return s->usageError(error);
    }
    if (selected.size() != 1) {
        return s->usageError(QStringLiteral("restore writes one controller at a time"));
    }
    const Controller target = selected.constFirst();
    if ((code = openLink(s, selected)) >= 0) {
        return code;
    }
    ReserveCopy current;
    // The current records are read before anything is written, both to show the differences and to
    // stop with exit code 1 while the controller is still untouched.
    if (!readRecords(s, target, copy.type, &current, &error)) {
        s->err << kProgram << ": " << error << Qt::endl;
        return kExitFailed;
    }
    const QVector<FieldDifference> differences = diffCopies(copy, current);
    // Dry run: exit code 0 when the controller already matches the file, 1 when writing would
    // change it.
    if (!parser.isSet(yes)) {
        printDiff(s, file, describe(target), differences);
        s->out << "Nothing was written (add --yes to write " << file << " to " << describe(target)
               << ").\n";
        return differences.isEmpty() ? kExitOk : kExitFailed;
    }

    QStringList verified;
    for (RecordKind kind : copy.records()) {
        const QByteArray sent = commandDatagram(setCode(kind), copy.image(kind));
        bool ok = false;
        QString failure;
        // retries + 1 attempts in all; with --retries 2 a record is sent up to three times.
        for (int attempt = 0; attempt <= s->link.retries && !ok; ++attempt) {
            // The set command is sent without waiting for an answer. The read-back request that
            // follows runs the exchange whose unmatched datagrams refusalStatus examines.
            s->exchanger->send(target.address, target.port, sent);
            const QVector<Answer> answers = askAll(s, {target}, getCode(kind));
            const Answer& back = answers.constFirst();
            const quint16 refused = refusalStatus(*s->exchanger, target, setCode(kind));
            // A refusal stops the attempts for this record at once; sending again would only
            // repeat it.
            if (refused != 0) {
                failure = QStringLiteral("the controller refused %1: error status %2")
                              .arg(QString::fromLatin1(commandName(setCode(kind))))
                              .arg(refused);
                break;
            }
            // An error status on the read-back also ends the attempts, while a silent read-back
            // leads to another attempt.
            if (back.outcome == Answer::Outcome::ErrorStatus) {
                failure = QStringLiteral("read-back: %1").arg(failureText(back));
                break;
            }
            if (!back.ok()) {
                failure = QStringLiteral("read-back: %1").arg(failureText(back));
                continue;
            }
            // Compares the payloads after the header, up to the file's length, so bytes the answer
            // carries beyond the file's length are ignored. Example: a 64-byte image compares
            // bytes kPacketHeaderSize to 63 of both.
            ok = back.datagram.mid(int(kPacketHeaderSize), sent.size() - int(kPacketHeaderSize)) ==
                 sent.mid(int(kPacketHeaderSize));
            if (!ok) {
                // The count of differing fields only feeds the message; any mismatch counts as a
                // failure.
                const int count = diffImages(kind, sent, back.datagram).size();
                failure = QStringLiteral("read-back differs from the file (%1 field%2)")
                              .arg(count)
                              .arg(count == 1 ? QString() : QStringLiteral("s"));
            }
        }
        // A failed record ends the restore. Records verified before it stay written and are
        // listed.
        if (!ok) {
            s->out << "Restore of " << file << " to " << describe(target) << " FAILED at the "
                   << recordName(kind) << ": " << failure << '\n';
            if (!verified.isEmpty()) {
                s->out << "Written and verified before the failure: " << verified.join(", ")
                       << '\n';
            }
            return kExitFailed;
        }
        verified << recordName(kind);
    }
    // The number of changed fields is the one found before writing.
    s->out << "Restored " << file << " to " << describe(target) << ": " << verified.join(", ")
           << " written and verified byte for byte (" << differences.size()
           << (differences.size() == 1 ? " field" : " fields") << " changed).\n";
    return kExitOk;
}

// ---------------------------------------------------------------------------------------------
// watch
// ---------------------------------------------------------------------------------------------

/// One live value of an `AdcValue` answer.
struct LiveColumn {
    const char* csvName;
    const char* title;
    int offset;
    FieldType type; ///< F32, U8, or I32 standing for u16 here
    int decimals;
    bool currentValue; ///< shown only when the current-values flag (offset 92) is 1
};

// The order of the entries is the order of the table and CSV columns, and offset is a byte
// position in the answer datagram.
const LiveColumn kLiveColumns[] = {
    {"namp_adc", "NAMP ADC", 8, FieldType::I32, 0, false},
    {"dos0_adc", "DOS 0 ADC", 10, FieldType::I32, 0, false},
    {"dos1_adc", "DOS 1 ADC", 12, FieldType::I32, 0, false},
    {"position_mm", "Pos, mm", 16, FieldType::F32, 3, false},
    {"pwm", "PWM", 20, FieldType::F32, 0, false},
    {"namp_ma", "NAMP, mA", 28, FieldType::F32, 2, false},
    {"dos_to_current", "DOS->4..20mA", 36, FieldType::F32, 1, false},
    {"status", "Status", 41, FieldType::U8, 0, false},
    {"dos_row1_mm", "Dos 1", 44, FieldType::F32, 2, false},
    {"dos_row2_mm", "Dos 2", 48, FieldType::F32, 2, false},
    {"dos_row3_mm", "Dos 3", 52, FieldType::F32, 2, false},
    {"task_row1_mm", "Task 1", 56, FieldType::F32, 2, false},
    {"pid_row1", "PID 1", 68, FieldType::F32, 2, false},
    {"error_row1_mm", "Error 1", 80, FieldType::F32, 2, false},
    {"power_digital", "Power", 96, FieldType::F32, 1, true},
    {"coil_current_a", "Current, A", 120, FieldType::F32, 3, true},
    {"dos_current_a", "DOS Current, A", 124, FieldType::F32, 3, true},
};

QString liveText(const LiveColumn& column, const QByteArray& answer)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(answer.constData());
    const auto size = std::size_t(answer.size());
    // A gated value gives an empty text when the flag byte cannot be read or is not 1; the table
    // shows "-", and CSV leaves the field empty.
    if (column.currentValue) {
        quint8 flag = 0;
        if (!wire::readU8(bytes, size, 92, &flag) || flag != 1) {
            return QString();
        }
    }
    switch (column.type) {
    case FieldType::F32: {
        float value = 0;
        wire::readF32(bytes, size, std::size_t(column.offset), &value);
        // Example: -0.0004 with 3 decimals prints "-0.000" and is shown as "0.000".
        const QString text = QString::number(double(value), 'f', column.decimals);
        // A value that rounds to zero is shown without a sign.
        return text.toDouble() == 0 && text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    }
    case FieldType::U8: {
        quint8 value = 0;
        wire::readU8(bytes, size, std::size_t(column.offset), &value);
        return QString::number(value);
    }
    // I32 and Text16 fall through to the 16-bit read below.
    case FieldType::I32:
    case FieldType::Text16:
        break;
    }
    quint16 value = 0;
    wire::readU16(bytes, size, std::size_t(column.offset), &value);
    return QString::number(value);
}

int runWatch(Session* s, const QStringList& arguments)
{
    QCommandLineParser parser;
    CommonOptions common;
    const QCommandLineOption controller(
        QStringLiteral("controller"),
        QStringLiteral("Controllers to watch: N, N,M or all (default "
                       "all)."),
        QStringLiteral("N|all"), QStringLiteral("all"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("One CSV line per answer on standard output "
                                                "instead of the table."));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Stop after S seconds (default: run until "
                                                    "interrupted)."),
                                     QStringLiteral("S"), QStringLiteral("0"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Poll period in milliseconds (default 300, "
                                                     "as the window's Modes tab)."),
                                      QStringLiteral("MS"), QStringLiteral("300"));
    parser.addOption(controller);
    parser.addOption(csv);
    parser.addOption(seconds);
    parser.addOption(interval);
    int code = parseVerb(s, &parser, &common, QStringLiteral("watch"),
                         QStringLiteral("Polls CMD_ADC and shows the live measurements. --timeout "
                                        "is the age after which a controller shows \"no "
                                        "answer\"; lost polls are not re-sent, the next poll "
                                        "follows. Exit code 0 when every controller answered."),
                         arguments, true, false);
    // network.ini is read before the watch options are checked, so a missing list is reported
    // first.
    if (code >= 0 || (code = loadControllers(s)) >= 0) {
        return code;
    }
    bool ok = false;
    // 0, the default, means run until a stop is requested.
    const double duration = parser.value(seconds).toDouble(&ok);
    if (!ok || duration < 0) {
        return s->usageError(QStringLiteral("--seconds needs a number of 0 or more"));
    }
    const int period = parser.value(interval).toInt(&ok);
    // Periods below 10 ms are rejected.
    if (!ok || period < 10) {
        return s->usageError(QStringLiteral("--interval needs 10 ms or more"));
    }
    QVector<Controller> selected;
    QString error;
    if (!selectControllers(parser.value(controller), s->controllers, true, &selected, &error)) {
        return s->usageError(error);
    }
    if ((code = openLink(s, selected)) >= 0) {
        return code;
    }
    const bool asCsv = parser.isSet(csv);
    // watch reads this socket itself and does not call exchange, so lost polls are never sent
    // again.
    QUdpSocket* socket = s->exchanger->socket();

    // Last state per selected controller. atMs is -1 until the first answer, status holds the last
    // error status, and answers counts good answers for the exit code.
    struct Latest {
        QByteArray answer;
        qint64 atMs = -1;
        quint16 status = 0;
        int answers = 0;
    };
    QVector<Latest> latest(selected.size());
    QElapsedTimer clock;
    clock.start();

    if (asCsv) {
        QStringList header{QStringLiteral("time_s"), QStringLiteral("controller")};
        for (const LiveColumn& column : kLiveColumns) {
            header << QString::fromLatin1(column.csvName);
        }
        s->out << header.join(QLatin1Char(',')) << '\n';
        s->out.flush();
    }

    auto drawTable = [&]() {
        QVector<QStringList> rows;
        QStringList title{QStringLiteral("#")};
        for (const LiveColumn& column : kLiveColumns) {
            title << QString::fromLatin1(column.title);
        }
        rows.append(title);
        for (int i = 0; i < selected.size(); ++i) {
            QStringList row{QString::number(selected[i].index)};
            const Latest& l = latest[i];
            // An answer counts as fresh when it is no older than the timeout plus one period. With
            // 500 ms and 300 ms, an answer older than 800 ms shows "no answer", or the last error
            // status if one came.
            const bool fresh =
                l.atMs >= 0 && clock.elapsed() - l.atMs <= s->link.timeoutMs + period;
            if (!fresh) {
                row << (l.status != 0 ? QStringLiteral("error status %1").arg(l.status)
                                      : QStringLiteral("no answer"));
            } else {
                for (const LiveColumn& column : kLiveColumns) {
                    const QString text = liveText(column, l.answer);
                    row << (text.isEmpty() ? QStringLiteral("-") : text);
                }
            }
            rows.append(row);
        }
        if (s->terminal) {
            // Escape codes that move the cursor home and clear to the end of the screen.
            s->out << "\x1b[H\x1b[J"; // home and clear: the table is redrawn in place
        }
        s->out << QStringLiteral("zozide-cli watch  %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1)
               << '\n';
        printTable(s->out, rows);
        // When the output is not a terminal, each table is printed after the last, with a blank
        // line between them.
        if (!s->terminal) {
            s->out << '\n';
        }
        s->out.flush();
    };

    auto receive = [&]() {
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            const QByteArray bytes = datagram.data();
            PacketHeader header;
            if (!header.decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                               std::size_t(bytes.size())) ||
                header.flags == 1 || (header.code & 0xFF) != CMD_ADC) {
                continue;
            }
            const quint32 sender = datagram.senderAddress().toIPv4Address();
            // Matched by IPv4 address only; the first selected controller with that address takes
            // the answer.
            for (int i = 0; i < selected.size(); ++i) {
                if (selected[i].address.toIPv4Address() != sender) {
                    continue;
                }
                Latest& l = latest[i];
                // An error status keeps the previous answer and its time, so the row shows the
                // status once that answer is no longer fresh.
                if (header.status != 0) {
                    l.status = header.status;
                    break;
                }
                // Answers shorter than kAdcValueSize are dropped without changing the state.
                if (bytes.size() < int(kAdcValueSize)) {
                    break;
                }
                l.answer = bytes;
                l.atMs = clock.elapsed();
                l.status = 0;
                ++l.answers;
                // In CSV mode each answer is written and flushed as it arrives, not on the timer.
                if (asCsv) {
                    QStringList line{QString::number(double(l.atMs) / 1000.0, 'f', 3),
                                     QString::number(selected[i].index)};
                    for (const LiveColumn& column : kLiveColumns) {
                        line << liveText(column, bytes);
                    }
                    s->out << line.join(QLatin1Char(',')) << '\n';
                    s->out.flush();
                }
                break;
            }
        }
    };

    QEventLoop loop;
    QTimer poll;
    const QByteArray request = requestDatagram(CMD_ADC);
    // Each period: stop when a stop was requested or the time is up, otherwise draw the table and
    // send one poll to every controller.
    auto tick = [&]() {
        if (g_stop.load() || (duration > 0 && double(clock.elapsed()) >= duration * 1000.0)) {
            loop.quit();
            return;
        }
        if (!asCsv) {
            drawTable();
        }
        for (const Controller& c : selected) {
            s->exchanger->send(c.address, c.port, request);
        }
    };
    QObject::connect(socket, &QUdpSocket::readyRead, &loop, receive);
    QObject::connect(&poll, &QTimer::timeout, &loop, tick);
    QTimer end;
    end.setSingleShot(true);
    // Ends the loop at the deadline, rounded up to whole milliseconds, even between two ticks.
    QObject::connect(&end, &QTimer::timeout, &loop, [&]() { loop.quit(); });
    if (duration > 0) {
        end.start(int(std::ceil(duration * 1000.0)));
    }
    poll.start(period);
    // The first poll goes out at once instead of one period later.
    for (const Controller& c : selected) {
        s->exchanger->send(c.address, c.port, request);
    }
    // A stop requested before the loop starts skips it entirely.
    if (!g_stop.load()) {
        loop.exec();
    }
    // Takes the datagrams still pending and draws the last table, so the final state is printed.
    receive();
    if (!asCsv) {
        drawTable();
    }
    bool allAnswered = true;
    for (const Latest& l : latest) {
        allAnswered = allAnswered && l.answers > 0;
    }
    // Exit code 0 only when every selected controller gave at least one good answer.
    return allAnswered ? kExitOk : kExitFailed;
}

} // namespace

void requestStop()
{
    g_stop.store(true);
}

// Nothing else resets the flag, so a later watch in the same process would stop at once without
// this call.
void clearStopRequest()
{
    g_stop.store(false);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, bool terminal)
{
    Session session(out, err);
    session.terminal = terminal;
    // value(1) gives an empty string when there is no verb.
    const QString verb = arguments.value(1);
    int code = kExitUsage;
    // No verb: the general help goes to stderr and the exit code stays 2.
    if (verb.isEmpty()) {
        err << generalHelp();
    } else if (verb == QLatin1String("-h") || verb == QLatin1String("--help") ||
               verb == QLatin1String("help")) {
        out << generalHelp();
        code = kExitOk;
    } else if (verb == QLatin1String("--version")) {
        out << kProgram << " 1.21\n";
        code = kExitOk;
    } else if (verb == QLatin1String("list")) {
        code = runList(&session, arguments);
    } else if (verb == QLatin1String("backup")) {
        code = runBackup(&session, arguments);
    } else if (verb == QLatin1String("diff")) {
        code = runDiff(&session, arguments);
    } else if (verb == QLatin1String("restore")) {
        code = runRestore(&session, arguments);
    } else if (verb == QLatin1String("watch")) {
        code = runWatch(&session, arguments);
    } else {
        // An unknown verb also ends with exit code 2, after the help text.
        err << kProgram << ": unknown verb \"" << verb << "\"\n\n" << generalHelp();
    }
    // Both streams are flushed, so all output is written before the code is returned.
    out.flush();
    err.flush();
    return code;
}

} // namespace cli
