// SPDX-License-Identifier: Apache-2.0
// A forwarding proxy that puts a slow link between a PostgreSQL client and
// its server: it listens on a loopback TCP port, forwards every connection
// to the server (a Unix socket or a TCP address) and holds back every chunk
// it forwards, in each direction, by a fixed delay, so that each wait of the
// client for its server costs two delays as on a real network. It counts
// what crosses it: the round trips (each time the client sends after the
// server has answered it, however many statements that send carries) and
// the statements the client's messages name. It serves connections from
// its own process only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace quillon::bench {

// Reads the client's side of PostgreSQL's protocol from a byte stream in
// chunks of any size and counts its messages: the start-up packets (which
// carry no type), then typed messages. A simple query ('Q') and the
// execution of a prepared statement ('E') each count as a statement.
class FrontendMessages
{
public:
    void feed(const char *data, size_t size);
    long long messages() const { return m_messages; }
    long long statements() const { return m_statements; }
    // A length no message can have: the stream was not PostgreSQL's (or is
    // encrypted), and nothing after it was counted.
    bool lost() const { return m_lost; }

private:
    bool m_startup = true;
    bool m_lost = false;
    unsigned char m_header[8] = {};
    size_t m_have = 0;
    unsigned long long m_skip = 0;
    long long m_messages = 0;
    long long m_statements = 0;
};

class LatencyProxy
{
public:
    struct Counts
    {
        long long connections = 0;
        long long roundTrips = 0;
        long long statements = 0;
        long long messages = 0;
        long long clientBytes = 0;
        long long serverBytes = 0;
        Counts operator-(const Counts &before) const;
    };

    // To a server on the Unix socket at `unixSocketPath`.
    static std::unique_ptr<LatencyProxy> toUnixSocket(const std::string &unixSocketPath,
                                                      std::chrono::microseconds delay);
    // To a server at `host` (a numeric IPv4 address or "localhost"), `port`.
    static std::unique_ptr<LatencyProxy> toTcp(const std::string &host, int port,
                                               std::chrono::microseconds delay);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy &) = delete;
    LatencyProxy &operator=(const LatencyProxy &) = delete;

    // Listens on a free port of 127.0.0.1 and starts forwarding; false
    // with the reason when it cannot.
    bool start(std::string *error);
    int port() const { return m_port; }
    std::chrono::microseconds delay() const { return m_delay; }
    // What crossed so far, over every connection.
    Counts counts() const;
    // Connections turned away because they came from another process.
    long long refused() const { return m_refused.load(); }

private:
    struct Target;
    struct Link;
    LatencyProxy(std::unique_ptr<Target> target, std::chrono::microseconds delay);
    void run();
    int connectUpstream() const;

    std::unique_ptr<Target> m_target;
    std::chrono::microseconds m_delay;
    int m_listen = -1;
    int m_wake = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<long long> m_connections{0}, m_roundTrips{0}, m_statements{0}, m_messages{0},
        m_clientBytes{0}, m_serverBytes{0}, m_refused{0};
};

} // namespace quillon::bench
