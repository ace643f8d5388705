// SPDX-License-Identifier: Apache-2.0
// Synthetic servers for benchmarks and load tests: a mailbox store and a
// public store of any size, the same file every time for the same shape.
#pragma once

#include <QString>

namespace quillon {

struct SyntheticShape
{
    int folders = 1000;  // public folders, "All Public Folders" included
    int agents = 100;
    int depth = 3;       // folder levels below "All Public Folders"
    // In every folder with a routing agent: a route map message and this
    // many work items, each with its map, process instance and votes.
    int workItems = 0;
    quint64 seed = 1;
    QString user = QStringLiteral("Administrator");
    QString hostName = QStringLiteral("EXCHANGE01");
};

struct SyntheticSummary
{
    int folders = 0;        // public folders written
    int restricted = 0;     // of them, without full rights for the user
    int agents = 0;
    int companions = 0;     // agents with a log
    int routingFolders = 0; // folders that got work items
    int workItems = 0;      // in all of them
};

// Empty when the shape can be built; otherwise why not, in one line.
QString syntheticShapeProblem(const SyntheticShape &shape);

// Writes the store (replacing the file). Throws MapiError.
SyntheticSummary generateSyntheticStore(const QString &path, const SyntheticShape &shape);

} // namespace quillon
