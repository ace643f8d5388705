// SPDX-License-Identifier: Apache-2.0
// The self-pipe for the ending signals, as Qt's own documentation of Unix
// signal handlers describes it.
#include "shell/endsignals.h"

#include "platform/os/eventlog.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillon {

namespace {

// The write end for the handler; -1 while no EndSignals is installed.
volatile sig_atomic_t g_writeSocket = -1;

void onEndSignal(int signalNumber)
{
    const int saved = errno;
    const int socket = g_writeSocket;
    if (socket >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // Non-blocking: a full pipe loses a repeat, never the handler.
        [[maybe_unused]] const ssize_t written = ::write(socket, &number, 1);
    }
    errno = saved;
}

} // namespace

const int EndSignals::kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_sockets) != 0) {
        // The signals keep their default, which ends the program at once.
        WriteEventLog(kNoEndSignals.arg(QString::fromLocal8Bit(::strerror(errno))),
                      EventType::Error);
        m_sockets[0] = m_sockets[1] = -1;
        return;
    }
    for (int socket : m_sockets)
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readPending);
    g_writeSocket = m_sockets[0];

    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
}

EndSignals::~EndSignals()
{
    if (m_sockets[0] < 0)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeSocket = -1;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void EndSignals::readPending()
{
    unsigned char numbers[16];
    ssize_t count;
    while ((count = ::read(m_sockets[1], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(numbers[i]);
    }
}

} // namespace quillon
