// SPDX-License-Identifier: Apache-2.0
// The slow link of the server benchmark: its count of the client's
// messages whatever the chunks they arrive in, the delay it puts on each
// exchange, the bytes it carries unchanged both ways, and that it serves
// its own process only.
#include "bench/latencyproxy.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quillon::bench;

namespace {

std::string int32(unsigned value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return std::string(bytes, 4);
}

// A client message: its type, its length (itself included) and its body.
std::string message(char type, const std::string &body)
{
    return std::string(1, type) + int32(unsigned(body.size() + 4)) + body;
}

std::string startup(unsigned code, const std::string &body = {})
{
    return int32(unsigned(body.size() + 8)) + int32(code) + body;
}

// What a libpq client sends for a simple query, then for a prepared
// statement's execution, after asking for TLS and being refused.
std::string clientSession()
{
    return startup(80877103) + startup(196608, std::string("user\0quillon\0\0", 14))
        + message('Q', std::string("SELECT 1\0", 9))
        + message('P', std::string("\0SELECT $1\0\0\0", 13)) + message('B', std::string(12, '\0'))
        + message('E', std::string(5, '\0')) + message('S', {}) + message('X', {});
}

// A server on a Unix socket that sends back whatever it reads.
class EchoServer
{
public:
    explicit EchoServer(const QString &path)
    {
        m_listen = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path);
        m_ok = bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && listen(m_listen, 4) == 0;
        m_thread = std::thread([this] { run(); });
    }
    ~EchoServer()
    {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    bool ok() const { return m_ok; }
    int accepted() const { return m_accepted; }

private:
    void run()
    {
        for (;;) {
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            ++m_accepted;
            char buffer[65536];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                for (ssize_t done = 0; done < n;) {
                    const ssize_t w = write(fd, buffer + done, size_t(n - done));
                    if (w <= 0)
                        break;
                    done += w;
                }
            }
            close(fd);
        }
    }

    int m_listen = -1;
    bool m_ok = false;
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

// An echo server behind a started proxy with `delay`.
struct Link
{
    QTemporaryDir dir;
    EchoServer server{dir.filePath(QStringLiteral("server"))};
    std::unique_ptr<LatencyProxy> proxy;
    std::string why;

    explicit Link(std::chrono::microseconds delay)
        : proxy(LatencyProxy::toUnixSocket(dir.filePath(QStringLiteral("server")).toStdString(),
                                           delay))
    {
    }
    bool start() { return server.ok() && proxy && proxy->start(&why); }
};

int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends `bytes` and reads until as many came back; what came back.
std::string exchange(int fd, const std::string &bytes)
{
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        return {};
    std::string back;
    char buffer[65536];
    while (back.size() < bytes.size()) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        back.append(buffer, size_t(n));
    }
    return back;
}

} // namespace

class TestLatencyProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsMessagesInAnyChunks_data()
    {
        QTest::addColumn<int>("chunk");
        for (int chunk : {1, 2, 3, 4, 5, 7, 8, 9, 64})
            QTest::addRow("%d-byte chunks", chunk) << chunk;
        QTest::addRow("all at once") << 0;
    }
    void countsMessagesInAnyChunks()
    {
        QFETCH(int, chunk);
        const std::string stream = clientSession();
        FrontendMessages messages;
        const size_t step = chunk > 0 ? size_t(chunk) : stream.size();
        for (size_t at = 0; at < stream.size(); at += step)
            messages.feed(stream.data() + at, std::min(step, stream.size() - at));
        QVERIFY(!messages.lost());
        // Q, P, B, E, S, X after the two start-up packets; the simple query
        // and the execution are the statements.
        QCOMPARE(messages.messages(), 6);
        QCOMPARE(messages.statements(), 2);
    }

    void stopsAtAnImpossibleLength()
    {
        FrontendMessages messages;
        const std::string stream = startup(196608) + message('Q', "x") + std::string("Q\0\0\0\2", 5)
            + message('Q', "y");
        messages.feed(stream.data(), stream.size());
        QVERIFY(messages.lost());
        QCOMPARE(messages.statements(), 1);
    }

    void delaysEachExchangeAndCarriesItWhole()
    {
        const auto delay = std::chrono::milliseconds(20);
        Link link(delay);
        QVERIFY2(link.start(), link.why.c_str());
        const LatencyProxy *proxy = link.proxy.get();
        const EchoServer &server = link.server;

        const int fd = connectTo(proxy->port());
        QVERIFY(fd >= 0);
        std::string big(1 << 20, 'a');
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = char('a' + i % 26);
        const std::string sends[] = {
            startup(196608, std::string("user\0quillon\0\0", 14)),
            message('Q', std::string("SELECT 1\0", 9)),
            // Two statements in one send wait for their answers once.
            message('Q', std::string("BEGIN\0", 6)) + message('Q', std::string("COMMIT\0", 7)),
            message('Q', big),
        };
        QElapsedTimer timer;
        timer.start();
        for (const std::string &bytes : sends)
            QVERIFY(exchange(fd, bytes) == bytes);
        const qint64 elapsed = timer.elapsed();
        close(fd);

        // Each exchange waits for the delay there and the delay back.
        QVERIFY2(elapsed >= 4 * 2 * delay.count(), qPrintable(QString::number(elapsed)));
        const LatencyProxy::Counts counts = proxy->counts();
        QCOMPARE(counts.connections, 1);
        QCOMPARE(counts.roundTrips, 4);
        QCOMPARE(counts.statements, 4);
        long long sent = 0;
        for (const std::string &bytes : sends)
            sent += (long long)bytes.size();
        QCOMPARE(counts.clientBytes, sent);
        QCOMPARE(counts.serverBytes, sent);
        QCOMPARE(server.accepted(), 1);
    }

    void servesItsOwnProcessOnly()
    {
        Link link(std::chrono::microseconds(0));
        QVERIFY2(link.start(), link.why.c_str());
        const LatencyProxy *proxy = link.proxy.get();
        const EchoServer &server = link.server;
        const int port = proxy->port();

        // Another process: its connection is closed before anything of it
        // reaches the server.
        const pid_t child = fork();
        if (child == 0) {
            const int fd = connectTo(port);
            if (fd < 0)
                _exit(2);
            const char probe[] = "probe";
            (void)!write(fd, probe, sizeof probe);
            pollfd p{fd, POLLIN, 0};
            char byte;
            _exit(poll(&p, 1, 10000) == 1 && read(fd, &byte, 1) <= 0 ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(proxy->refused(), 1);
        QCOMPARE(server.accepted(), 0);

        // This process's own connection goes through.
        const int fd = connectTo(port);
        QVERIFY(fd >= 0);
        const std::string hello = startup(196608);
        QVERIFY(exchange(fd, hello) == hello);
        close(fd);
        QCOMPARE(server.accepted(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLatencyProxy)
#include "tst_latencyproxy.moc"
