#pragma once

// Request and answer over UDP for the command-line tool: one socket, any number of controllers
// asked at once, each request re-sent after a time-out until it is answered or its retries are
// used up. Runs a local event loop while it waits, so it needs no window and serves controllers
// that live in the same thread (the in-process simulator of the tests).

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPair>
#include <QVector>

class QUdpSocket;

namespace cli {

struct LinkOptions {
    int timeoutMs = 500; ///< wait for an answer this long before sending again
    int retries = 2;     ///< re-sends after the first attempt
};

/// One command to one controller that expects an answer with the same code.
struct Request {
    QHostAddress address;
    quint16 port = 0;
    QByteArray datagram; ///< complete, header included
};

struct Answer {
    enum class Outcome {
        Ok,          ///< answered with status 0 and at least the record's length
        NoAnswer,    ///< nothing usable within the time-out, after every retry
        ErrorStatus, ///< the controller answered with a nonzero status (not retried)
    };
    Outcome outcome = Outcome::NoAnswer;
    QByteArray datagram; ///< the answer as received (Ok and ErrorStatus)
    quint16 status = 0;
    int attempts = 0;            ///< datagrams sent
    double roundTripMs = 0;      ///< from the last send to the answer
    bool sawShortAnswer = false; ///< an answer shorter than its record was dropped

    bool ok() const { return outcome == Outcome::Ok; }
};

/// Text for an answer that is not Ok: "no answer (3 attempts)", "error status 5".
QString failureText(const Answer& answer);

class Exchanger : public QObject {
    Q_OBJECT

public:
    explicit Exchanger(const LinkOptions& options, QObject* parent = nullptr);
    ~Exchanger() override;

    /// Binds the socket to the first free port from `firstPort` upwards (as the window's
    /// clients bind above their controller's port); 0 takes any free port. False with the
    /// reason when none is free.
    bool open(quint16 firstPort, QString* error);
    quint16 localPort() const;

    /// Sends every request and waits until each is answered or has timed out after its
    /// retries; the answers come back in request order. An answer matches a request when it
    /// comes from the request's address with the low byte of its code (a controller answers
    /// from its own address; the port is not checked, as in the window). Answers that match no
    /// waiting request (late duplicates) are dropped; so are answers with flags 1.
    QVector<Answer> exchange(const QVector<Request>& requests);

    /// Sends a command that has no answer; false when the socket refused it.
    bool send(const QHostAddress& address, quint16 port, const QByteArray& datagram);

    /// Reads every datagram already waiting; they count as unmatched.
    void drain();

    /// Datagrams of the last `exchange` that answered none of its requests (including those
    /// already waiting when it started), e.g. an error report for a command sent with `send`.
    const QVector<QPair<QHostAddress, QByteArray>>& unmatched() const { return m_unmatched; }

    QUdpSocket* socket() const { return m_socket; }
    const LinkOptions& options() const { return m_options; }

private:
    LinkOptions m_options;
    QUdpSocket* m_socket = nullptr;
    QVector<QPair<QHostAddress, QByteArray>> m_unmatched;
};

} // namespace cli
