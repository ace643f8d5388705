// SPDX-License-Identifier: Apache-2.0
// The route map viewer's rules: finding the map message and building lines.
#include "routing/routemapview.h"

#include "platform/store/folder.h"
#include "platform/routing/routemap.h"
#include "platform/store/session.h"

namespace quillon {

namespace {

// Finds the message that holds a folder's default route map and turns a map's rows into grid
// lines. defaultMapSource picks the message, readMapLines attaches it to a map object and calls
// mapLine once per row, and the largest argument count met on the way tells mapColumns how many
// parameter columns are needed. Store errors met while looking for the message are swallowed, so a
// null message can travel on to the reading step.
constexpr int kRowWidth = 1207;
constexpr int kActivityWidth = 1651;
constexpr int kActionWidth = 3200;
constexpr int kFlagsWidth = 1355;
constexpr int kParameterWidth = 1969;

QString parameterCaption(int n)
{
    return QStringLiteral("Parameter %1").arg(n);
}

} // namespace

QList<GridColumn> mapColumns(int mostArguments)
{
    QList<GridColumn> columns{{QStringLiteral("Row"), kRowWidth},
                              {QStringLiteral("Activity ID"), kActivityWidth},
                              {QStringLiteral("Action"), kActionWidth},
                              {QStringLiteral("Flags"), kFlagsWidth}};
    // Seven parameter columns are the minimum: 3 arguments still give 4 + 7 = 11 columns, while 9
    // arguments give 4 + 9 = 13.
    const int parameters = qMax(kMapParameterColumns, mostArguments);
    for (int n = 1; n <= parameters; ++n)
        columns << GridColumn{parameterCaption(n), kParameterWidth};
    return columns;
}

GridRow mapGridRow(qint32 index, const MapRow &row, int *arguments)
{
    qint32 count = 0;
    QVariantList args;
    row.GetArgs(count, args);
    GridRow out;
    out.cells = {QString::number(qint64(index) + 1), row.ActivityID().toString(),
                 row.Action().toString(), row.Flags().toString()};
    const qsizetype n = qMin<qsizetype>(qMax(count, 0), args.size());
    for (qsizetype i = 0; i < n; ++i)
        out.cells << args.at(i).toString();
    if (arguments)
        *arguments = int(n);
    return out;
}

QString mapWindowCaption(const QString &routeType)
{
    return routeType.isEmpty() ? kRoutingMapCaption
                               : routeType + QLatin1Char(' ') + kRoutingMapCaption;
}

MapSource defaultMapSource(const Session &session, const QString &folderId,
                           const QString &folderStoreId, const QString &agentId,
                           const QString &agentStoreId)
{
    MapSource source;
    Folder folder;
    Message binding;
    // A step that fails leaves its object null and the next one runs: the
    // map's row count alone decides what the user is told.
    try {
        folder = session.GetFolder(folderId, folderStoreId);
    } catch (...) {
        // No folder: the agent's own message is the one left to try.
    }
    try {
        binding = session.GetMessage(agentId, agentStoreId);
    } catch (...) {
        // No binding message: nothing to fall back on without a map note.
    }
    int count = 0;
    Messages notes;
    if (!folder.isNull()) {
        try {
            notes = folder.HiddenMessages();
            notes.Filter(kMapNoteClass);
            count = notes.Count();
        } catch (...) {
            count = 0;
        }
    }
    // The binding message stands in only when no hidden note passed the filter. If notes exist but
    // none has the subject, the source keeps its null message.
    if (count == 0) {
        source.message = binding;
        return source;
    }
    for (int i = 1; i <= count; ++i) {
        Message note;
        try {
            note = notes.Item(i);
        } catch (...) {
            continue;
        }
        if (note.Subject() != kRoutingMapSubject)
            continue;
        // The message is stored before the route type is read, so a failing field leaves only the
        // type empty.
        source.message = note;
        try {
            source.routeType = note.fields().Item(kRouteTypeField).Value().toString();
        } catch (...) {
            // A map message without a route type keeps the plain caption.
        }
        break;
    }
    return source;
}

std::optional<MapRows> readMapRows(const Message &message, const std::function<void(bool)> &busy)
{
    RouteMap map;
    map.AttachMessage(message);
    map.Open(0);
    const qint32 count = map.RowCount();
    if (count <= 0)
        return std::nullopt;
    if (busy)
        busy(true);
    MapRows out;
    out.rows.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        int arguments = 0;
        out.rows << mapGridRow(i, map.Row(i), &arguments);
        out.mostArguments = qMax(out.mostArguments, arguments);
    }
    if (busy)
        busy(false);
    return out;
}

} // namespace quillon
