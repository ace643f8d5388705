// SPDX-License-Identifier: Apache-2.0
// What the process-instance list shows, without its window: one row per
// message of a routing folder, newest delivery first, with the work item's
// RUI, status and current row from the routing objects and the message as
// the row's object; and the captions the map window gets from a row.
//
// A message the process-instance object cannot read (a plain post, a
// damaged work item) is listed with its subject, sender and received time
// and empty RUI, status and current-row cells: never 0, which is a row
// number, and never a value left over from the message before.
#pragma once

#include "grids/gridmodel.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillon {

class Message;
class ProcessInstance;
class Session;

inline const QString kMessagesCaptionPrefix = QStringLiteral("Messages - ");
inline const QString kNoItemsInFolder = QStringLiteral("There are no items to display in this folder.");
inline const QString kSelectProcessInstance = QStringLiteral("Please select a process instance message.");

// Columns of frmMessages, in the order of procinst.
QList<GridColumn> processInstanceColumns();
namespace procinst {
enum : int { Subject, From, Received, Rui, Status, CurrentRow, Count };
} // namespace procinst

// The row of one message; `instance` is attached to it and opened here.
GridRow processInstanceRow(const Message &message, ProcessInstance &instance,
                           const QLocale &locale = QLocale::system());

// The rows of a folder's messages, newest delivery first; nullopt when the
// folder has no messages (or cannot be opened). `busy` as for the map.
std::optional<QList<GridRow>> processInstanceRows(const Session &session, const QString &folderId,
                                                  const QString &folderStoreId,
                                                  const std::function<void(bool)> &busy = {});

// Captions of the map window for a row: the Map button and a double click
// name the current row, F11 only the RUI.
QString mapCaptionForRow(const GridRow &row);
QString shortMapCaptionForRow(const GridRow &row);

} // namespace quillon
