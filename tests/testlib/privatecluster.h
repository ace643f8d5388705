// SPDX-License-Identifier: Apache-2.0
// A PostgreSQL cluster of one test case's own, made, halted, resumed and
// removed by tests/pgcluster/pgcluster.sh: for a case that stops its server
// mid-session, which it may not do to the shared test cluster that the
// other suites use meanwhile. While it lives, new test stores
// (newTestStoreLocation) go to it.
//
//   PrivateCluster cluster;
//   QVERIFY2(cluster.start(), qPrintable(cluster.why()));
//   ScriptHarness h;          // its store is on the private cluster
//   ...
//   QVERIFY(cluster.halt());  // the server goes, the session stays
#pragma once

#include <QString>

namespace quillon {

class PrivateCluster
{
public:
    PrivateCluster();
    // Stops the server and removes its files; the shared cluster serves
    // new test stores again.
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster &) = delete;
    PrivateCluster &operator=(const PrivateCluster &) = delete;

    bool start();
    bool halt();
    bool resume();
    bool halted() const { return m_halted; }
    // What the last step that failed printed.
    QString why() const { return m_why; }

private:
    bool run(const QString &action);

    QString m_dir;
    QByteArray m_sharedHost;
    bool m_started = false;
    bool m_halted = false;
    QString m_why;
};

} // namespace quillon
