// SPDX-License-Identifier: Apache-2.0
// The signals that end the program from outside (SIGTERM from a logout,
// `systemctl stop` or `kill`; SIGINT from the terminal; SIGHUP when the
// terminal goes) turned into a Qt signal on the window's thread, where the
// normal close can run. The handler itself only writes the signal's number
// into a socket pair, the one thing a signal handler may safely do.
#pragma once

#include <QObject>
#include <QString>

#include <csignal>

class QSocketNotifier;

namespace quillon {

// The system's reason.
inline const QString kNoEndSignals = QStringLiteral(
    "Quillon cannot save its settings when the session ends or it is stopped: %1.");

class EndSignals : public QObject
{
    Q_OBJECT
public:
    // Takes the three signals over; one object at a time.
    explicit EndSignals(QObject *parent = nullptr);
    // Gives them back to the handlers they had before.
    ~EndSignals() override;

    // The signals taken over, in the order they are installed.
    static const int kSignals[3];

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    int m_sockets[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
};

} // namespace quillon
