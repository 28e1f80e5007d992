/*
 * Sends a batch of UDP request datagrams and pairs each with the reply from the same IPv4 address
 * that carries the same low command byte, resending after each timeout until the attempts run out.
 * open binds the one socket, and exchange then runs a nested event loop driven by two lambdas:
 * review handles deadlines and resends, and receive matches incoming datagrams. Datagrams that
 * fail to decode, have flags equal to 1 or match no open request are kept in m_unmatched, which
 * each exchange clears first. failureText turns an Answer's outcome into a short message.
 */
#include "cli/exchange.h"

#include "link/records.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <limits>

namespace cli {

// Returns an empty string for Ok; two attempts with a short answer seen give "no answer (2
// attempts, short answers dropped)".
QString failureText(const Answer& answer)
{
    switch (answer.outcome) {
    case Answer::Outcome::Ok:
        return QString();
    case Answer::Outcome::ErrorStatus:
        return QStringLiteral("error status %1").arg(answer.status);
    case Answer::Outcome::NoAnswer:
        break;
    }
    return QStringLiteral("no answer (%1 attempt%2%3)")
        .arg(answer.attempts)
        .arg(answer.attempts == 1 ? QString() : QStringLiteral("s"))
        .arg(answer.sawShortAnswer ? QStringLiteral(", short answers dropped") : QString());
}

Exchanger::Exchanger(const LinkOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_socket(new QUdpSocket(this))
{
}

Exchanger::~Exchanger() = default;

// With firstPort 0 the system picks the port; otherwise ports are tried upward from firstPort to
// 65535, so firstPort 65530 tries at most six ports. error is written without a null check, so
// callers must pass one.
bool Exchanger::open(quint16 firstPort, QString* error)
{
    if (firstPort == 0) {
        if (m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
            return true;
        }
    } else {
        for (quint32 port = firstPort; port <= 65535; ++port) {
            if (m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), quint16(port))) {
                return true;
            }
        }
    }
    *error = QStringLiteral("no free UDP port to listen on (%1)").arg(m_socket->errorString());
    return false;
}

quint16 Exchanger::localPort() const
{
    return m_socket->localPort();
}

bool Exchanger::send(const QHostAddress& address, quint16 port, const QByteArray& datagram)
{
    // A partial or failed write returns false; exchange ignores this result, so a lost send only
    // shows up as a timeout.
    return m_socket->writeDatagram(datagram, address, port) == datagram.size();
}

// Moves anything already queued into m_unmatched so that stale replies from an earlier exchange
// cannot be matched to the new requests.
void Exchanger::drain()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        m_unmatched.append({datagram.senderAddress(), datagram.data()});
    }
}

QVector<Answer> Exchanger::exchange(const QVector<Request>& requests)
{
    struct Pending {
        bool done = false;
        qint64 sentAtNs = 0;
        quint8 code = 0;
        int expectedLength = 0;
    };
    QVector<Answer> answers(requests.size());
    QVector<Pending> pending(requests.size());
    QElapsedTimer clock;
    clock.start();
    // The options are clamped: a timeoutMs below 1 becomes 1 ms, and retries 2 gives three
    // attempts in all.
    const qint64 timeoutNs = qint64(qMax(1, m_options.timeoutMs)) * 1000000;
    const int maxAttempts = 1 + qMax(0, m_options.retries);

    m_unmatched.clear();
    drain();
    int open = 0;
    auto sendOne = [&](int i) {
        const Request& request = requests.at(i);
        send(request.address, request.port, request.datagram);
        pending[i].sentAtNs = clock.nsecsElapsed();
        ++answers[i].attempts;
    };
    for (int i = 0; i < requests.size(); ++i) {
        const QByteArray& datagram = requests.at(i).datagram;
        PacketHeader header;
        // A request whose datagram does not decode as a header is marked done and never sent, so
        // its Answer keeps its default outcome and zero attempts.
        if (!header.decode(reinterpret_cast<const unsigned char*>(datagram.constData()),
                           std::size_t(datagram.size()))) {
            pending[i].done = true; // not a datagram at all: nothing to send
            continue;
        }
        pending[i].code = quint8(header.code & 0xFF);
        // A reply shorter than this length is recorded as short instead of being accepted.
        pending[i].expectedLength = int(commandLength(header.code));
        sendOne(i);
        ++open;
    }

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);

    // Re-sends what has timed out, gives up on what has no attempts left, and arms the timer
    // for the next deadline.
    auto review = [&]() {
        const qint64 now = clock.nsecsElapsed();
        qint64 next = std::numeric_limits<qint64>::max();
        for (int i = 0; i < requests.size(); ++i) {
            if (pending[i].done) {
                continue;
            }
            // A request past its deadline is resent while attempts remain; with maxAttempts 3 and
            // attempts already at 3, it ends as NoAnswer.
            if (now - pending[i].sentAtNs >= timeoutNs) {
                if (answers[i].attempts >= maxAttempts) {
                    pending[i].done = true;
                    answers[i].outcome = Answer::Outcome::NoAnswer;
                    --open;
                    continue;
                }
                sendOne(i);
            }
            next = qMin(next, pending[i].sentAtNs + timeoutNs);
        }
        if (open <= 0) {
            loop.quit();
            return;
        }
        const qint64 waitNs = qMax<qint64>(0, next - clock.nsecsElapsed());
        // Rounds up to whole milliseconds so the timer never fires before the earliest deadline;
        // 1.2 ms left becomes a 2 ms wait.
        timer.start(int((waitNs + 999999) / 1000000));
    };

    auto receive = [&]() {
        while (m_socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket->receiveDatagram();
            const QByteArray bytes = datagram.data();
            PacketHeader header;
            if (!header.decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                               std::size_t(bytes.size())) ||
                header.flags == 1) {
                m_unmatched.append({datagram.senderAddress(), bytes});
                continue;
            }
            bool senderOk = false;
            const quint32 sender = datagram.senderAddress().toIPv4Address(&senderOk);
            bool matched = false;
            // A reply goes to the first open request with the same sender and low code byte, so
            // two open requests to one address with the same code are answered in list order.
            for (int i = 0; i < requests.size() && senderOk; ++i) {
                if (pending[i].done || pending[i].code != quint8(header.code & 0xFF) ||
                    requests.at(i).address.toIPv4Address() != sender) {
                    continue;
                }
                Answer& answer = answers[i];
                matched = true;
                if (header.status != 0) {
                    answer.outcome = Answer::Outcome::ErrorStatus;
                    answer.status = header.status;
                } else if (bytes.size() < pending[i].expectedLength) {
                    answer.sawShortAnswer = true;
                    break; // keep waiting: the next attempt may bring a whole one
                } else {
                    answer.outcome = Answer::Outcome::Ok;
                }
                answer.datagram = bytes;
                // The round trip is measured from the latest send, not from the first attempt.
                answer.roundTripMs = double(clock.nsecsElapsed() - pending[i].sentAtNs) / 1e6;
                pending[i].done = true;
                --open;
                break;
            }
            if (!matched) {
                m_unmatched.append({datagram.senderAddress(), bytes});
            }
        }
        if (open <= 0) {
            loop.quit();
        }
    };

    if (open > 0) {
        const auto readConnection = connect(m_socket, &QUdpSocket::readyRead, &loop, receive);
        connect(&timer, &QTimer::timeout, &loop, review);
        // review runs first to arm the timer for the earliest deadline; receive then picks up
        // replies that arrived before the readyRead connection existed.
        review();
        receive(); // anything that came while sending
        if (open > 0) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // Only readyRead needs disconnecting, because the timer and the loop are local and go away
        // on return.
        disconnect(readConnection);
    }
    return answers;
}

} // namespace cli
