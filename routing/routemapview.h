// SPDX-License-Identifier: Apache-2.0
// What the route map viewer shows, without its window: which message
// carries a folder's default map (the hidden "IPM.Note" titled exactly
// "Routing Map Message", or the agent's own binding message when the folder
// has no hidden note at all), the grid rows one per map row, the columns
// they fill and the captions.
//
// The routing objects and the store report no errors here: a step that
// fails leaves its value empty and the next one runs; only the row count
// decides whether there is a map to show.
#pragma once

#include "platform/store/message.h"
#include "grids/gridmodel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillon {

class MapRow;
class Session;

inline const QString kRoutingMapCaption = QStringLiteral("Routing Map");
inline const QString kRoutingMapSubject = QStringLiteral("Routing Map Message");
inline const QString kRouteTypeField = QStringLiteral("RouteType");
inline const QString kMapNoteClass = QStringLiteral("IPM.Note");
inline const QString kNoDefaultMap = QStringLiteral("Cannot obtain default map for this folder.");
inline const QString kNoWorkItemMap = QStringLiteral("A map has not been installed on this Workitem.");

// The grid of frmMap has seven "Parameter" columns; a map row with more
// arguments adds further ones, "Parameter 8" and on, of the same width, so
// that no argument is lost on screen, on paper or in the saved file.
constexpr int kMapParameterColumns = 7;
QList<GridColumn> mapColumns(int mostArguments);

// The columns of a map row before its arguments.
namespace mapcol {
enum : int { Row, ActivityId, Action, Flags, FirstParameter };
} // namespace mapcol

// The grid row of the map row at 0-based `index`: number, ActivityID,
// Action, Flags, then one cell per argument. `arguments` receives the
// row's argument count.
GridRow mapGridRow(qint32 index, const MapRow &row, int *arguments = nullptr);

// The window caption for a route type: the type, a blank and "Routing Map";
// "Routing Map" alone for an empty type.
QString mapWindowCaption(const QString &routeType);

struct MapSource
{
    Message message;   // null when nothing was attached
    QString routeType; // from the map message's "RouteType", when one matched
};

// The map message of an agent's folder, as the Route Map command finds it.
MapSource defaultMapSource(const Session &session, const QString &folderId,
                           const QString &folderStoreId, const QString &agentId,
                           const QString &agentStoreId);

struct MapRows
{
    QList<GridRow> rows;
    int mostArguments = 0;
};

// Attaches `message` to a new map object, opens it with 0 and reads every
// row; nullopt when the map has no rows. `busy(true)` runs once the count
// is known to be above 0, `busy(false)` after the last row.
std::optional<MapRows> readMapRows(const Message &message,
                                   const std::function<void(bool)> &busy = {});

} // namespace quillon
