// SPDX-License-Identifier: Apache-2.0
// What a plan compares and writes of an agent: its name, active flag,
// events, handler and schedule, as the binding holds them, and where an
// agent is: its store and its folder by path.
#pragma once

#include "platform/store/proptags.h"

#include <QDateTime>
#include <QString>

namespace quillon {

class Binding;

// The binding's schedule as it stands: a kind (0 none, 1 hourly, 2 daily,
// 3 weekly), minutes, a day mask (Mon 1 .. Sun 64) and three times.
struct ScheduleValues
{
    qint16 type = 0;
    qint16 interval = 0;
    qint16 days = 0;
    QDateTime at;
    QDateTime start;
    QDateTime end;

    // What the schedule's Clear leaves, and what a new binding has.
    bool isEmpty() const { return *this == ScheduleValues{}; }
    bool operator==(const ScheduleValues &) const = default;
};

struct AgentSettings
{
    QString name;
    bool active = false;
    qint16 eventMask = 0; // 1 scheduled, 2 new item, 4 changed, 8 deleted
    QString handlerClassId = kScriptHandlerClassId;
    ScheduleValues schedule;

    bool operator==(const AgentSettings &) const = default;
};

AgentSettings settingsOf(const Binding &binding);

// Writes `settings` with the event library's setters in their fixed order:
// the schedule (Clear, then At, Days, EndTime, StartTime, interval, Type)
// where it differs from `current`'s, then Name, Active, EventMask and
// HandlerClassID. `current` is the binding as it stands, or null for a new
// one, whose schedule is empty.
void writeSettings(const AgentSettings &settings, const AgentSettings *current, Binding &binding);

// A folder as plans and the agent files name it.
struct FolderPlace
{
    QString storeId;
    QString storeName;
    QString folderId;
    // Below the store's top folder: "\All Public Folders\Sales", and "\"
    // for the top folder itself, as the store's listing writes paths.
    QString path;

    // As the folder tree shows it: "\Public Folders\All Public Folders\Sales".
    QString displayPath() const;
};

// The path of `name` below the folder at `parentPath`.
QString childPath(const QString &parentPath, const QString &name);

} // namespace quillon
