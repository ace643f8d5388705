// SPDX-License-Identifier: Apache-2.0
// What the process-instance list shows, without its window: one line per
// message of a routing folder, newest delivery first, with the work item's
// RUI, status and current row from the routing objects and the message's
// two identifiers in hidden columns; and the captions the map window gets
// from a line.
//
// A message the process-instance object cannot read (a plain post, a
// damaged work item) is listed with its subject, sender and received time
// and empty RUI, status and current-row cells: never 0, which is a row
// number, and never a value left over from the message before.
#pragma once

#include "routing/gridlines.h"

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

// Columns of frmMessages; the last two, width 0, hold the identifiers.
QList<GridColumn> processInstanceColumns();
namespace procinst {
constexpr int Subject = 0;
constexpr int From = 1;
constexpr int Received = 2;
constexpr int Rui = 3;
constexpr int Status = 4;
constexpr int CurrentRow = 5;
constexpr int EntryId = 6;
constexpr int StoreId = 7;
constexpr int Count = 8;
} // namespace procinst

// The line of one message; `instance` is attached to it and opened here.
QString processInstanceLine(const Message &message, ProcessInstance &instance,
                            const QLocale &locale = QLocale::system());

// The lines of a folder's messages, newest delivery first; nullopt when the
// folder has no messages (or cannot be opened). `busy` as for the map.
std::optional<QStringList> processInstanceLines(const Session &session, const QString &folderId,
                                                const QString &folderStoreId,
                                                const std::function<void(bool)> &busy = {});

// Captions of the map window for a line's cells: the Map button and a
// double click name the current row, F11 only the RUI.
QString mapCaptionForRow(const QStringList &cells);
QString shortMapCaptionForRow(const QStringList &cells);

} // namespace quillon
