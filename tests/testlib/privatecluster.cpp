// SPDX-License-Identifier: Apache-2.0
// A test case's own PostgreSQL cluster.
#include "tests/testlib/privatecluster.h"

#include <QCoreApplication>
#include <QProcess>

namespace quillon {

namespace {

// Runs a shell script to control a PostgreSQL server in a directory named after the process, and
// points an environment variable at its socket. All actions go through run, which keeps the output
// of a failed one for why(). The constructor saves the variable's value and the destructor puts it
// back, so start must come after construction and halt and resume after start.
const char *const kHostVariable = "QUILLON_TEST_PGHOST";

} // namespace

PrivateCluster::PrivateCluster()
    // Short, so that the socket's path stays within what a socket may have.
    : m_dir(QStringLiteral("/tmp/quillon-pgp-%1").arg(QCoreApplication::applicationPid())),
      m_sharedHost(qgetenv(kHostVariable))
{
}

PrivateCluster::~PrivateCluster()
{
    if (m_started)
        run(QStringLiteral("stop"));
    qputenv(kHostVariable, m_sharedHost);
}

bool PrivateCluster::run(const QString &action)
{
    QProcess script;
    // Error output is merged in so that m_why holds it too.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("sh"),
                 {QStringLiteral(QUILLON_PGCLUSTER_SCRIPT), action, m_dir});
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit
        || script.exitCode() != 0) {
        m_why = QStringLiteral("pgcluster.sh %1 %2: %3")
                    .arg(action, m_dir, QString::fromLocal8Bit(script.readAll()).trimmed());
        return false;
    }
    return true;
}

bool PrivateCluster::start()
{
    // Set before the script runs, so that the destructor calls stop even after a start that failed
    // halfway.
    m_started = true;
    if (!run(QStringLiteral("start")))
        return false;
    qputenv(kHostVariable, (m_dir + QStringLiteral("/socket")).toLocal8Bit());
    return true;
}

bool PrivateCluster::halt()
{
    m_halted = run(QStringLiteral("halt"));
    return m_halted;
}

bool PrivateCluster::resume()
{
    // A failed resume leaves m_halted as it was.
    if (!run(QStringLiteral("resume")))
        return false;
    m_halted = false;
    return true;
}

} // namespace quillon
