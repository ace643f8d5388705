// SPDX-License-Identifier: Apache-2.0
// How the routing objects keep a route map, a process instance and a vote
// table in a message: each in one named text field of its own, in a small
// line-based format with a version number, so that a later layout can be
// told apart from this one and an unknown one reads as nothing.
//
// Fields (named, text):
//   "RouteMap"         the map a routing folder's map message or a work item
//                      carries
//   "ProcessInstance"  the work item's process instance
//   "VoteTable"        the work item's votes
//
// Each field is a header line followed by records, one a line. Every line,
// the last one too, ends in CR LF (a bare LF is read too): a field cut short
// lacks its last line end and reads as nothing. Within a
// record, values are separated by a tab; a backslash escapes the four
// characters a value cannot hold as they are: \\ \t \r \n. No other escape
// exists, and no raw CR may stand inside a line.
//
//   ROUTEMAP 1 <rows>        then exactly <rows> records:
//                            ActivityID, Action, Flags, argument 1, ...
//                            (three values for a row without arguments)
//   PROCINST 1               then exactly one record: RUI, status, current
//                            row (RUI and current row 32-bit decimal)
//   VOTES 1 <entries>        then exactly <entries> records: recipient,
//                            response, time
//
// <rows> and <entries> are decimal, at most kMaxRecords. Reading is strict:
// a wrong header or version, a count that does not match the records, a
// record with too few or too many values or a bad escape makes the whole
// field unreadable, which the objects report as 0 rows, 0 entries or no
// instance. A truncated field is therefore never taken for a shorter map.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace quillon::routing {

inline const QString kRouteMapField = QStringLiteral("RouteMap");
inline const QString kProcessInstanceField = QStringLiteral("ProcessInstance");
inline const QString kVoteTableField = QStringLiteral("VoteTable");

constexpr int kFormatVersion = 1;
constexpr int kMaxRecords = 1000000;

struct MapRowData
{
    QString activityId;
    QString action;
    QString flags;
    QStringList args;
    bool operator==(const MapRowData &) const = default;
};

struct InstanceData
{
    qint32 rui = 0;
    QString status;
    qint32 currentRow = 0;
    bool operator==(const InstanceData &) const = default;
};

struct VoteData
{
    QString recipient;
    QString response;
    QString time;
    bool operator==(const VoteData &) const = default;
};

QString encodeRouteMap(const QList<MapRowData> &rows);
// Empty for a field that is not a readable map.
QList<MapRowData> decodeRouteMap(const QString &text);

QString encodeProcessInstance(const InstanceData &instance);
std::optional<InstanceData> decodeProcessInstance(const QString &text);

QString encodeVoteTable(const QList<VoteData> &votes);
QList<VoteData> decodeVoteTable(const QString &text);

} // namespace quillon::routing
