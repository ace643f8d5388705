// SPDX-License-Identifier: Apache-2.0
// Reading every agent's script with its events, and checking it.
#include "tools/quillon-store/scriptcheck.h"

#include "platform/mapierror.h"
#include "platform/store/db/storedb.h"
#include "platform/store/proptags.h"
#include "textedit/vbscript/vbscriptchecker.h"
#include "tools/quillon-store/storedump.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>
#include <vector>

namespace quillon {

namespace {

// Reads the agents of a store with one joined query, runs the script checker on those whose
// handler it knows, and writes each finding as a line while adding up the totals. The rows are
// gathered and sorted before the first script is checked, so a failed read throws before any
// finding is written. Turning event letters into a mask is separate from this and touches no
// store.
const QString kToolSource = QStringLiteral("quillon-store");

struct AgentScript
{
    QString place; // store\folder\agent
    QString handler;
    int eventMask = 0;
    QString script;
};

// A finding is one line: a tab or a line break in a folder's or an
// agent's name must not split it.
QString oneLineName(QString name)
{
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return name;
}

std::vector<AgentScript> readAgentScripts(StoreDb &db)
{
    const QHash<qint64, QString> paths = folderPaths(db);
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // The inner joins drop a binding whose folder or store row is gone. The left joins keep an
    // agent that has no message or no script field; its script then reads as an empty string and
    // is still checked or skipped by its handler.
    q.prepare(QStringLiteral(
        "SELECT s.name, b.folder, b.name, b.handler_class, b.event_mask, f.value "
        "FROM bindings b JOIN folders o ON o.id = b.folder JOIN stores s ON s.id = o.store "
        "LEFT JOIN messages m ON m.entry_id = b.entry_id "
        "LEFT JOIN fields f ON f.message = m.id AND f.tag = ?"));
    q.addBindValue(qint64(PR_EVENT_SCRIPT));
    if (!q.exec())
        throw MapiError(err::DiskError, kToolSource,
                        QStringLiteral("Reading the agents failed: %1").arg(q.lastError().text()));
    std::vector<AgentScript> agents;
    while (q.next()) {
        const QString path = paths.value(q.value(1).toLongLong());
        AgentScript agent;
        // The root's own path is "\", which the store's name stands for.
        agent.place = oneLineName(q.value(0).toString()
                                  + (path == QLatin1String("\\") ? QString() : path)
                                  + QLatin1Char('\\') + q.value(2).toString());
        agent.handler = q.value(3).toString();
        agent.eventMask = q.value(4).toInt();
        agent.script = q.value(5).toString();
        agents.push_back(std::move(agent));
    }
    // next() returns false on an error as well as after the last row, so without this test a
    // broken read would pass for a shorter list of agents.
    if (q.lastError().isValid())
        throw MapiError(err::DiskError, kToolSource,
                        QStringLiteral("Reading the agents failed part-way: %1")
                            .arg(q.lastError().text()));
    std::stable_sort(agents.begin(), agents.end(), [](const AgentScript &a, const AgentScript &b) {
        return a.place < b.place;
    });
    return agents;
}

} // namespace

ScriptCheckTotals checkStoreScripts(StoreDb &db, QTextStream &out)
{
    ScriptCheckTotals totals;
    for (const AgentScript &agent : readAgentScripts(db)) {
        ScriptCheckOptions options;
        // Only a script agent passes on its own mask; a routing agent is checked with the default
        // options. An agent of another handler counts as skipped and not as a script.
        if (agent.handler == kScriptHandlerClassId) {
            options.eventMask = agent.eventMask;
        } else if (agent.handler != kRoutingHandlerClassId) {
            ++totals.skipped;
            continue;
        }
        ++totals.scripts;
        const QList<ScriptFinding> findings = checkScript(agent.script, options);
        for (const ScriptFinding &finding : findings)
            out << compilerLine(agent.place, finding) << '\n';
        const FindingCounts counts = countFindings(findings);
        totals.errors += counts.errors;
        totals.warnings += counts.warnings;
    }
    return totals;
}

std::optional<int> eventMaskFromLetters(const QString &letters)
{
    int mask = 0;
    // "n, d" gives 2 | 8 = 10, and a repeated letter changes nothing. Empty parts are dropped
    // before trimming, so an empty list gives 0, while a part made only of blanks gives nothing.
    for (const QString &letter : letters.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString l = letter.trimmed().toUpper();
        if (l == QLatin1String("N"))
            mask |= 2;
        else if (l == QLatin1String("U"))
            mask |= 4;
        else if (l == QLatin1String("D"))
            mask |= 8;
        else if (l == QLatin1String("S"))
            mask |= 1;
        else
            return std::nullopt;
    }
    return mask;
}

} // namespace quillon
