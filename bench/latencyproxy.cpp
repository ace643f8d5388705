// SPDX-License-Identifier: Apache-2.0
// The slow link: one thread that polls the listening socket and both ends
// of every connection, and writes each chunk it read once its delay has
// passed, in the order read.
#include "bench/latencyproxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace quillon::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The codes of the start-up packets after which another start-up packet
// follows: a request for TLS or GSS encryption (which our server refuses
// with one byte) and a cancel request.
constexpr unsigned kSslRequest = 80877103;
constexpr unsigned kGssEncRequest = 80877104;
constexpr unsigned kCancelRequest = 80877102;

unsigned bigEndian32(const unsigned char *p)
{
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Whether the other end of the accepted loopback connection `fd` is a
// socket of this very process. The server behind the proxy may trust
// whoever reaches its socket, whose directory keeps every other user out;
// a TCP port on the loopback interface keeps no one out, so the proxy
// serves its own process alone: the kernel's table of TCP sockets names
// the peer socket's inode, and this process's descriptors must hold it.
bool peerIsThisProcess(int fd)
{
    sockaddr_in self{}, peer{};
    socklen_t length = sizeof self;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&self), &length) != 0)
        return false;
    length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return false;
    // The peer's socket is the line whose local end is the peer's address
    // and whose remote end is ours.
    FILE *table = std::fopen("/proc/net/tcp", "r");
    if (!table)
        return false;
    char line[512];
    unsigned long inode = 0;
    while (std::fgets(line, sizeof line, table)) {
        unsigned localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0;
        unsigned long lineInode = 0;
        if (std::sscanf(line, " %*d: %8X:%4X %8X:%4X %*X %*X:%*X %*X:%*X %*X %*u %*u %lu",
                        &localAddress, &localPort, &remoteAddress, &remotePort, &lineInode)
            != 5)
            continue;
        if (localAddress == peer.sin_addr.s_addr && localPort == ntohs(peer.sin_port)
            && remoteAddress == self.sin_addr.s_addr && remotePort == ntohs(self.sin_port)) {
            inode = lineInode;
            break;
        }
    }
    std::fclose(table);
    if (inode == 0)
        return false;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool found = false;
    while (dirent *entry = readdir(fds)) {
        char target[64];
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0 && wanted == std::string(target, size_t(n))) {
            found = true;
            break;
        }
    }
    closedir(fds);
    return found;
}

} // namespace

void FrontendMessages::feed(const char *data, size_t size)
{
    while (size > 0 && !m_lost) {
        if (m_skip > 0) {
            const size_t n = size_t(std::min<unsigned long long>(m_skip, size));
            m_skip -= n;
            data += n;
            size -= n;
            continue;
        }
        const size_t need = m_startup ? 8 : 5;
        const size_t n = std::min(need - m_have, size);
        std::memcpy(m_header + m_have, data, n);
        m_have += n;
        data += n;
        size -= n;
        if (m_have < need)
            return;
        m_have = 0;
        if (m_startup) {
            const unsigned length = bigEndian32(m_header);
            const unsigned code = bigEndian32(m_header + 4);
            if (length < 8) {
                m_lost = true;
                return;
            }
            m_skip = length - 8;
            m_startup = code == kSslRequest || code == kGssEncRequest || code == kCancelRequest;
            continue;
        }
        const unsigned length = bigEndian32(m_header + 1);
        if (length < 4) {
            m_lost = true;
            return;
        }
        m_skip = length - 4;
        ++m_messages;
        if (m_header[0] == 'Q' || m_header[0] == 'E')
            ++m_statements;
    }
}

LatencyProxy::Counts LatencyProxy::Counts::operator-(const Counts &before) const
{
    return {connections - before.connections, roundTrips - before.roundTrips,
            statements - before.statements,   messages - before.messages,
            clientBytes - before.clientBytes, serverBytes - before.serverBytes};
}

struct LatencyProxy::Target
{
    sockaddr_storage address{};
    socklen_t length = 0;
};

// One client's connection and its server's.
struct LatencyProxy::Link
{
    struct Chunk
    {
        Clock::time_point due;
        std::string bytes;
        size_t written = 0;
    };
    // One way through the proxy.
    struct Way
    {
        int from = -1;
        int to = -1;
        std::deque<Chunk> queue;
        bool ended = false;   // `from` closed its side
        bool shut = false;    // and `to` was told, after the last chunk
        bool blocked = false; // `to` took no more; wait until it is writable
    };
    Way up, down; // client to server, server to client
    FrontendMessages messages;
    bool answered = true; // the server's last bytes reached the client
    bool broken = false;
};

std::unique_ptr<LatencyProxy> LatencyProxy::toUnixSocket(const std::string &unixSocketPath,
                                                         std::chrono::microseconds delay)
{
    auto target = std::make_unique<Target>();
    auto *address = reinterpret_cast<sockaddr_un *>(&target->address);
    address->sun_family = AF_UNIX;
    if (unixSocketPath.size() >= sizeof address->sun_path)
        return nullptr;
    std::memcpy(address->sun_path, unixSocketPath.c_str(), unixSocketPath.size() + 1);
    target->length = sizeof(sockaddr_un);
    return std::unique_ptr<LatencyProxy>(new LatencyProxy(std::move(target), delay));
}

std::unique_ptr<LatencyProxy> LatencyProxy::toTcp(const std::string &host, int port,
                                                  std::chrono::microseconds delay)
{
    auto target = std::make_unique<Target>();
    auto *address = reinterpret_cast<sockaddr_in *>(&target->address);
    address->sin_family = AF_INET;
    address->sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &address->sin_addr)
        != 1)
        return nullptr;
    target->length = sizeof(sockaddr_in);
    return std::unique_ptr<LatencyProxy>(new LatencyProxy(std::move(target), delay));
}

LatencyProxy::LatencyProxy(std::unique_ptr<Target> target, std::chrono::microseconds delay)
    : m_target(std::move(target))
    , m_delay(delay)
{
}

LatencyProxy::~LatencyProxy()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        (void)!write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_listen >= 0)
        close(m_listen);
    if (m_wake >= 0)
        close(m_wake);
}

bool LatencyProxy::start(std::string *error)
{
    const auto failed = [error](const char *what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return failed("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return failed("bind");
    if (listen(m_listen, 64) != 0)
        return failed("listen");
    if (getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return failed("getsockname");
    m_port = ntohs(address.sin_port);
    setNonBlocking(m_listen);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        return failed("eventfd");
    m_thread = std::thread([this] { run(); });
    return true;
}

LatencyProxy::Counts LatencyProxy::counts() const
{
    return {m_connections.load(), m_roundTrips.load(),  m_statements.load(),
            m_messages.load(),    m_clientBytes.load(), m_serverBytes.load()};
}

int LatencyProxy::connectUpstream() const
{
    const int fd = socket(m_target->address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&m_target->address), m_target->length)
        != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void LatencyProxy::run()
{
    std::vector<std::unique_ptr<Link>> links;
    std::vector<pollfd> polled;
    char buffer[65536];
    const int noDelay = 1;
    for (;;) {
        // What to wait for: new connections, readable ends, ends that took
        // no more, and the next chunk falling due.
        polled.clear();
        polled.push_back({m_wake, POLLIN, 0});
        polled.push_back({m_listen, POLLIN, 0});
        std::optional<Clock::time_point> nextDue;
        for (const auto &link : links) {
            for (Link::Way *way : {&link->up, &link->down}) {
                // An end that closed its side would report that at every poll.
                if (!way->ended)
                    polled.push_back({way->from, POLLIN, 0});
                if (way->blocked)
                    polled.push_back({way->to, POLLOUT, 0});
                else if (!way->queue.empty()
                         && (!nextDue || way->queue.front().due < *nextDue))
                    nextDue = way->queue.front().due;
            }
        }
        timespec wait{};
        timespec *timeout = nullptr;
        if (nextDue) {
            const auto left = std::max(Clock::duration::zero(), *nextDue - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            wait.tv_sec = time_t(ns / 1000000000);
            wait.tv_nsec = long(ns % 1000000000);
            timeout = &wait;
        }
        if (ppoll(polled.data(), polled.size(), timeout, nullptr) < 0 && errno != EINTR)
            break;
        if (polled[0].revents & POLLIN)
            break;

        if (polled[1].revents & POLLIN) {
            for (;;) {
                const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    break;
                if (!peerIsThisProcess(client)) {
                    close(client);
                    ++m_refused;
                    continue;
                }
                const int server = connectUpstream();
                if (server < 0) {
                    close(client);
                    continue;
                }
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
                if (m_target->address.ss_family == AF_INET)
                    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
                setNonBlocking(client);
                setNonBlocking(server);
                auto link = std::make_unique<Link>();
                link->up.from = link->down.to = client;
                link->up.to = link->down.from = server;
                links.push_back(std::move(link));
                ++m_connections;
            }
        }

        const Clock::time_point now = Clock::now();
        for (const auto &link : links) {
            // Read what arrived; it leaves one delay from now.
            for (Link::Way *way : {&link->up, &link->down}) {
                const bool toServer = way == &link->up;
                while (!way->ended) {
                    const ssize_t n = read(way->from, buffer, sizeof buffer);
                    if (n < 0 && (errno == EAGAIN || errno == EINTR))
                        break;
                    if (n <= 0) {
                        way->ended = true;
                        break;
                    }
                    way->queue.push_back({now + m_delay, std::string(buffer, size_t(n)), 0});
                    if (!toServer) {
                        m_serverBytes += n;
                        continue;
                    }
                    m_clientBytes += n;
                    if (link->answered) {
                        ++m_roundTrips;
                        link->answered = false;
                    }
                    const long long messages = link->messages.messages();
                    const long long statements = link->messages.statements();
                    link->messages.feed(buffer, size_t(n));
                    m_messages += link->messages.messages() - messages;
                    m_statements += link->messages.statements() - statements;
                }
            }
            // Write what fell due, in order, as far as the other end takes it.
            for (Link::Way *way : {&link->up, &link->down}) {
                way->blocked = false;
                while (!way->queue.empty() && way->queue.front().due <= Clock::now()) {
                    Link::Chunk &chunk = way->queue.front();
                    const ssize_t n = write(way->to, chunk.bytes.data() + chunk.written,
                                            chunk.bytes.size() - chunk.written);
                    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                        way->blocked = true;
                        break;
                    }
                    if (n < 0) {
                        link->broken = true;
                        break;
                    }
                    if (way == &link->down)
                        link->answered = true;
                    chunk.written += size_t(n);
                    if (chunk.written == chunk.bytes.size())
                        way->queue.pop_front();
                }
                if (way->ended && way->queue.empty() && !way->shut) {
                    shutdown(way->to, SHUT_WR);
                    way->shut = true;
                }
            }
        }
        // A connection ends when both ways did, or when one end failed.
        std::erase_if(links, [](const std::unique_ptr<Link> &link) {
            if (!link->broken && !(link->up.shut && link->down.shut))
                return false;
            close(link->up.from);
            close(link->up.to);
            return true;
        });
    }
    for (const auto &link : links) {
        close(link->up.from);
        close(link->up.to);
    }
}

} // namespace quillon::bench
