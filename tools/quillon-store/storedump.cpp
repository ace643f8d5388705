// SPDX-License-Identifier: Apache-2.0
// The dump reads each table once into memory, then writes store by store.
// It must also list damaged files (that is when people read dumps), so a
// folder whose parent is missing or that sits in a cycle still gets a path,
// marked, instead of stopping the listing.
#include "tools/quillon-store/storedump.h"

#include "platform/routing/routingformat.h"
#include "platform/store/db/storedb.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <tuple>
#include <map>
#include <vector>

namespace quillon {

namespace {

// Writes a store as text whose order does not depend on the order in which the database returns
// its rows. Each table is read through forEachRow into rows grouped by the ID of their owner, and
// folder paths are worked out once the folders are in memory. The listing then goes from store to
// folder, and within a folder through access rights, messages with their fields and attachments,
// and agents, sorting each group just before it is written. Texts pass through one quoting
// function, which keeps a value on its line. The folder paths can also be had on their own,
// without a listing.
const QString kToolSource = QStringLiteral("quillon-store");
const QString kOrphanMark = QStringLiteral("<orphan>");
const QString kCycleMark = QStringLiteral("<cycle>");

// The parent stays a QVariant so that NULL, which marks a root, differs from the ID 0. The path is
// empty until computePaths fills it in.
struct FolderRow
{
    qint64 id = 0;
    QString entryId;
    qint64 store = 0;
    QVariant parent;
    QString name;
    QString creator;
    QString path;
};

// The times stay as the store holds them: sorting compares them as integers, and timeText converts
// them only for output.
struct MessageRow
{
    qint64 id = 0;
    QString entryId;
    bool hidden = false;
    QString messageClass;
    QString subject;
    QVariant created, modified;
    QString creator, modifier;
};

// A tag of 0 means the field is known by its name; otherwise the listing shows the tag and leaves
// the name out.
struct FieldRow
{
    qint64 tag = 0;
    QString name;
    int type = 0;
    QVariant value;
};

struct AttachmentRow
{
    int position = 0;
    QString name;
    QByteArray data;
};

// Calls `row` once for each result row, with the query standing on that row; the callback should
// only read columns, since moving the query would skip rows. Errors quote the first four words of
// the SQL, such as "SELECT value FROM meta", to tell which read failed.
void forEachRow(StoreDb &db, const QString &sql, const std::function<void(const QSqlQuery &)> &row)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw MapiError(err::DiskError, kToolSource,
                        QStringLiteral("Reading the store failed (%1): %2")
                            .arg(sql.section(QLatin1Char(' '), 0, 3), q.lastError().text()));
    while (q.next())
        row(q);
    // A row that cannot be read ends the reading like the last row does;
    // a shorter listing must not pass for the whole store.
    if (q.lastError().isValid())
        throw MapiError(err::DiskError, kToolSource,
                        QStringLiteral("Reading the store failed part-way (%1): %2")
                            .arg(sql.section(QLatin1Char(' '), 0, 3), q.lastError().text()));
}

// A NULL time and one that does not convert to a valid date both come out as "-". Valid times are
// written in UTC, so the listing does not depend on the time zone of the machine.
QString timeText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("-");
    const QDateTime t = fromStoreTime(value);
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("-");
}

// A NULL value is written as null without quotes, which keeps it apart from the text "null",
// written in quotes. Types without a case of their own go through toString().
QString valueText(int type, const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    switch (PropTag(type)) {
    case PT_LONG:
        return QString::number(value.toLongLong());
    case PT_SYSTIME:
        return timeText(value);
    default:
        return dumpQuoted(value.toString());
    }
}

// Paths below the store's root, "\" for the root itself. Iterative, since a
// damaged file may chain folders deeper than any stack.
void computePaths(std::vector<FolderRow> &folders, const QHash<qint64, int> &index)
{
    // OnWalk marks the folders of the current chain only; they are all Done before the next walk
    // starts. Meeting OnWalk therefore means a cycle, and since a Done folder ends a walk, each
    // folder is named just once.
    enum State : char { New, OnWalk, Done };
    std::vector<State> state(folders.size(), New);
    std::vector<int> chain;
    for (int start = 0; start < int(folders.size()); ++start) {
        // Walk up to a folder whose path is known, a root, an orphan or a
        // folder already on this walk (a cycle).
        chain.clear();
        QString base;
        int i = start;
        while (true) {
            if (state[size_t(i)] == Done) {
                base = folders[size_t(i)].path;
                break;
            }
            // With A under B and B under A, a walk from A gathers A, B and meets A again. Naming
            // from the top down then gives "<cycle>\B" and "<cycle>\B\A", so the result depends on
            // which folder the walk starts from.
            if (state[size_t(i)] == OnWalk) {
                base = kCycleMark;
                break;
            }
            state[size_t(i)] = OnWalk;
            chain.push_back(i);
            const FolderRow &f = folders[size_t(i)];
            if (f.parent.isNull()) {
                base.clear();
                break;
            }
            // A parent that exists but belongs to another store counts as missing too, so a path
            // does not cross from one store into another.
            const auto it = index.constFind(f.parent.toLongLong());
            if (it == index.constEnd() || folders[size_t(*it)].store != f.store) {
                base = kOrphanMark;
                break;
            }
            i = *it;
        }
        // Then name the folders of the walk from the top down.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            FolderRow &f = folders[size_t(*it)];
            // A root is named "\" whatever its name column says. Below it that "\" is dropped
            // before joining, so Inbox under the root becomes "\Inbox" rather than "\\Inbox", and
            // Old under that becomes "\Inbox\Old".
            if (f.parent.isNull() && it == chain.rbegin()) {
                f.path = QStringLiteral("\\");
            } else {
                f.path = (base == QLatin1String("\\") ? QString() : base) + QLatin1Char('\\') + f.name;
            }
            state[size_t(*it)] = Done;
            base = f.path;
        }
    }
}

// Every folder, with its path.
std::vector<FolderRow> readFolders(StoreDb &db)
{
    std::vector<FolderRow> folders;
    QHash<qint64, int> folderIndex;
    forEachRow(db, QStringLiteral("SELECT id, entry_id, store, parent, name, creator FROM folders"),
               [&](const QSqlQuery &q) {
                   FolderRow f;
                   f.id = q.value(0).toLongLong();
                   f.entryId = q.value(1).toString();
                   f.store = q.value(2).toLongLong();
                   f.parent = q.value(3);
                   f.name = q.value(4).toString();
                   f.creator = q.value(5).toString();
                   // The size before the push is the position the folder is about to take, so this
                   // line has to come before push_back.
                   folderIndex.insert(f.id, int(folders.size()));
                   folders.push_back(std::move(f));
               });
    // This has to wait for the last row, because the query sets no order and a folder may be read
    // before its parent.
    computePaths(folders, folderIndex);
    return folders;
}

QString quotedList(const QStringList &values)
{
    QStringList out;
    for (const QString &v : values)
        out << dumpQuoted(v);
    return out.join(QLatin1Char(' '));
}

// The routing fields, decoded so that a map, an instance or a vote table
// reads as what it is; one the routing objects cannot read is shown raw and
// marked, since that is what whoever reads the dump is looking for.
bool writeRoutingField(QTextStream &out, const FieldRow &field)
{
    using namespace routing;
    // Returning false means nothing has been written, and the caller then prints the field in the
    // general form. Each decoding below is therefore tested before its first output.
    if (field.tag != 0 || field.value.isNull() || PropTag(field.type) != PT_STRING8)
        return false;
    const QString text = field.value.toString();
    const QString head = QStringLiteral("      field ") + dumpQuoted(field.name) + QLatin1Char(' ');
    if (field.name == kRouteMapField) {
        const auto rows = decodeRouteMap(text);
        // An empty result can mean an empty map or a text that could not be decoded. Comparing the
        // text with the encoding of an empty map tells the two apart; the vote table below is
        // handled the same way.
        if (rows.isEmpty() && text != encodeRouteMap({}))
            return false;
        out << head << "map of " << rows.size() << " rows\n";
        for (int i = 0; i < rows.size(); ++i) {
            const MapRowData &r = rows.at(i);
            out << "        row " << (i + 1) << ' '
                << quotedList({r.activityId, r.action, r.flags}) << " args " << r.args.size()
                << (r.args.isEmpty() ? QString() : QLatin1Char(' ') + quotedList(r.args)) << '\n';
        }
        return true;
    }
    if (field.name == kProcessInstanceField) {
        // The result itself says whether decoding worked, so no comparison with an empty encoding
        // is needed here.
        const auto instance = decodeProcessInstance(text);
        if (!instance)
            return false;
        out << head << "instance RUI " << instance->rui << " status " << dumpQuoted(instance->status)
            << " current row " << instance->currentRow << '\n';
        return true;
    }
    if (field.name == kVoteTableField) {
        const auto votes = decodeVoteTable(text);
        if (votes.isEmpty() && text != encodeVoteTable({}))
            return false;
        out << head << "votes " << votes.size() << '\n';
        for (int i = 0; i < votes.size(); ++i) {
            const VoteData &v = votes.at(i);
            out << "        vote " << (i + 1) << ' ' << quotedList({v.recipient, v.response, v.time})
                << '\n';
        }
        return true;
    }
    return false;
}

// Asked only after writeRoutingField has declined a field, so a match means the value is NULL, is
// not a PT_STRING8 or did not decode.
bool isRoutingFieldName(const QString &name)
{
    return name == routing::kRouteMapField || name == routing::kProcessInstanceField
        || name == routing::kVoteTableField;
}

} // namespace

// Keyed by folder row ID. Damaged folders are included with their marked paths, so a lookup by an
// existing folder's ID finds an entry.
QHash<qint64, QString> folderPaths(StoreDb &db)
{
    QHash<qint64, QString> paths;
    for (const FolderRow &f : readFolders(db))
        paths.insert(f.id, f.path);
    return paths;
}

// The backslash is escaped along with the quote, so a line break, written \n, stays distinct from
// a backslash followed by an n. Other characters below 0x20 become two hex digits, such as \x1b.
QString dumpQuoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The server and handler lines go out before the larger tables are read, so a failure in a later
// read throws with those lines already written. No store line is written until the last table is
// in memory.
void dumpStore(StoreDb &db, QTextStream &out, const DumpOptions &options)
{
    // Entry IDs appear only on request, yet they break ties in the sorting below either way.
    const auto idText = [&](const QString &id) {
        return options.ids ? QStringLiteral(" id %1").arg(id) : QString();
    };

    forEachRow(db, QStringLiteral("SELECT value FROM meta WHERE key = 'host_name'"),
               [&](const QSqlQuery &q) { out << "server " << dumpQuoted(q.value(0).toString()) << '\n'; });

    std::vector<std::pair<QString, QString>> handlers;
    forEachRow(db, QStringLiteral("SELECT class_id, name FROM handlers"), [&](const QSqlQuery &q) {
        handlers.emplace_back(q.value(0).toString(), q.value(1).toString());
    });
    std::sort(handlers.begin(), handlers.end());
    for (const auto &[classId, name] : handlers)
        out << "handler " << classId << ' ' << dumpQuoted(name) << '\n';

    struct StoreRow
    {
        qint64 id;
        QString entryId, name, provider;
    };
    std::vector<StoreRow> stores;
    forEachRow(db, QStringLiteral("SELECT id, entry_id, name, provider FROM stores"),
               [&](const QSqlQuery &q) {
                   stores.push_back({q.value(0).toLongLong(), q.value(1).toString(),
                                     q.value(2).toString(), q.value(3).toString()});
               });

    std::vector<FolderRow> folders = readFolders(db);

    QHash<qint64, std::vector<std::pair<QString, int>>> access;
    forEachRow(db, QStringLiteral("SELECT folder, \"user\", rights FROM access"), [&](const QSqlQuery &q) {
        access[q.value(0).toLongLong()].emplace_back(q.value(1).toString(), q.value(2).toInt());
    });

    QHash<qint64, std::vector<MessageRow>> messages; // by folder
    // Covers the messages of every store read, so that an agent's message can be looked up by
    // entry ID and its folder compared with the agent's.
    QHash<QString, qint64> messageFolder;            // entry ID -> folder
    forEachRow(db,
               QStringLiteral("SELECT id, entry_id, folder, hidden, class, subject, created, "
                              "modified, creator, modifier FROM messages"),
               [&](const QSqlQuery &q) {
                   MessageRow m;
                   m.id = q.value(0).toLongLong();
                   m.entryId = q.value(1).toString();
                   m.hidden = q.value(3).toInt() != 0;
                   m.messageClass = q.value(4).toString();
                   m.subject = q.value(5).toString();
                   m.created = q.value(6);
                   m.modified = q.value(7);
                   m.creator = q.value(8).toString();
                   m.modifier = q.value(9).toString();
                   const qint64 folder = q.value(2).toLongLong();
                   // The entry ID has to be used before the next line moves the message away.
                   messageFolder.insert(m.entryId, folder);
                   messages[folder].push_back(std::move(m));
               });

    QHash<qint64, std::vector<FieldRow>> fields; // by message
    forEachRow(db, QStringLiteral("SELECT message, tag, name, type, value FROM fields"),
               [&](const QSqlQuery &q) {
                   fields[q.value(0).toLongLong()].push_back(
                       {q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toInt(), q.value(4)});
               });

    QHash<qint64, std::vector<AttachmentRow>> attachments; // by message
    forEachRow(db, QStringLiteral("SELECT message, position, name, data FROM attachments"),
               [&](const QSqlQuery &q) {
                   attachments[q.value(0).toLongLong()].push_back(
                       {q.value(1).toInt(), q.value(2).toString(), q.value(3).toByteArray()});
               });

    // Filled by position from the query below, whose column order differs: handler and companion
    // are columns 5 and 6 but come before active and mask, columns 3 and 4. A change to the
    // members must be matched in that initializer.
    struct BindingRow
    {
        QString entryId, name, handler, companion;
        int active, mask, type, interval, days;
        QVariant at, start, end;
    };
    QHash<qint64, std::vector<BindingRow>> bindings; // by folder
    forEachRow(db,
               QStringLiteral("SELECT folder, entry_id, name, active, event_mask, handler_class, "
                              "companion_id, schedule_type, schedule_interval, schedule_days, "
                              "schedule_at, schedule_start, schedule_end FROM bindings"),
               [&](const QSqlQuery &q) {
                   bindings[q.value(0).toLongLong()].push_back(
                       {q.value(1).toString(), q.value(2).toString(), q.value(5).toString(),
                        q.value(6).toString(), q.value(3).toInt(), q.value(4).toInt(),
                        q.value(7).toInt(), q.value(8).toInt(), q.value(9).toInt(), q.value(10),
                        q.value(11), q.value(12)});
               });

    // Folders by store, then by path; entry IDs only break ties.
    std::map<qint64, std::vector<int>> byStore;
    // The groups hold positions in `folders`, which must not grow or be reordered from here on.
    for (int i = 0; i < int(folders.size()); ++i)
        byStore[folders[size_t(i)].store].push_back(i);
    for (auto &[store, list] : byStore) {
        // Paths compare as plain text, so a folder comes before its subfolders, but a sibling can
        // fall between them: "\A", then "\A B", then "\A\C", because a space sorts before a
        // backslash.
        std::sort(list.begin(), list.end(), [&](int a, int b) {
            const FolderRow &x = folders[size_t(a)], &y = folders[size_t(b)];
            return std::tie(x.path, x.entryId) < std::tie(y.path, y.entryId);
        });
    }

    // value() returns a copy, or an empty list when the folder has no rows, so the sorting in here
    // leaves the shared tables as they were read.
    const auto writeFolder = [&](const FolderRow &f) {
        out << "  folder " << f.path << '\n';
        out << "    name " << dumpQuoted(f.name) << " creator " << dumpQuoted(f.creator)
            << idText(f.entryId) << '\n';
        auto rights = access.value(f.id);
        std::sort(rights.begin(), rights.end());
        for (const auto &[user, value] : rights)
            out << "    access " << dumpQuoted(user) << ' ' << value << '\n';

        auto list = messages.value(f.id);
        // False sorts before true, so visible messages come before hidden ones. The converted
        // times are temporaries, which std::tie cannot bind; forward_as_tuple can, and they last
        // until the comparison is done.
        std::sort(list.begin(), list.end(), [](const MessageRow &a, const MessageRow &b) {
            return std::forward_as_tuple(a.hidden, a.messageClass, a.subject, a.created.toLongLong(), a.entryId)
                < std::forward_as_tuple(b.hidden, b.messageClass, b.subject, b.created.toLongLong(), b.entryId);
        });
        for (const MessageRow &m : list) {
            out << "    " << (m.hidden ? "hidden " : "message ") << m.messageClass << ' '
                << dumpQuoted(m.subject) << idText(m.entryId) << '\n';
            out << "      created " << timeText(m.created) << ' ' << dumpQuoted(m.creator)
                << " modified " << timeText(m.modified) << ' ' << dumpQuoted(m.modifier) << '\n';
            auto fieldList = fields.value(m.id);
            // Fields known by name share the tag 0, so the name is what orders them.
            std::sort(fieldList.begin(), fieldList.end(), [](const FieldRow &a, const FieldRow &b) {
                return std::tie(a.tag, a.name) < std::tie(b.tag, b.name);
            });
            for (const FieldRow &field : fieldList) {
                if (writeRoutingField(out, field))
                    continue;
                const QString key = field.tag != 0 ? tagText(PropTag(field.tag))
                                                   : dumpQuoted(field.name);
                // The mark goes only on a nameless tag with a routing name that was not decoded
                // above; its raw value follows, quoted or as null.
                out << "      field " << key << ' '
                    << (field.tag == 0 && isRoutingFieldName(field.name) ? "unreadable " : "")
                    << valueText(field.type, field.value) << '\n';
            }
            auto files = attachments.value(m.id);
            std::sort(files.begin(), files.end(),
                      [](const AttachmentRow &a, const AttachmentRow &b) { return a.position < b.position; });
            for (const AttachmentRow &a : files) {
                // The size and hash stand for the content, so a changed attachment shows up in a
                // comparison of two listings without its bytes being written out.
                out << "      attachment " << a.position << ' ' << dumpQuoted(a.name) << ' '
                    << a.data.size() << " bytes sha256 "
                    << QCryptographicHash::hash(a.data, QCryptographicHash::Sha256).toHex() << '\n';
            }
        }

        auto agents = bindings.value(f.id);
        std::sort(agents.begin(), agents.end(), [](const BindingRow &a, const BindingRow &b) {
            return std::tie(a.name, a.entryId) < std::tie(b.name, b.entryId);
        });
        for (const BindingRow &b : agents) {
            // A message counts as "ok" only in the agent's own folder; one that exists in another
            // folder is reported as MISSING too.
            const auto where = [&](const QString &id) -> const char * {
                const auto it = messageFolder.constFind(id);
                return it != messageFolder.constEnd() && *it == f.id ? "ok" : "MISSING";
            };
            out << "    binding " << dumpQuoted(b.name) << idText(b.entryId) << '\n';
            out << "      active " << b.active << " events " << b.mask << " handler " << b.handler << '\n';
            out << "      schedule " << b.type << " interval " << b.interval << " days " << b.days
                << " at " << timeText(b.at) << " start " << timeText(b.start) << " end "
                << timeText(b.end) << '\n';
            // An agent without a companion reads "none" and gets no ID, which sets it apart from
            // one whose companion cannot be found.
            out << "      message " << where(b.entryId) << " companion "
                << (b.companion.isEmpty() ? "none" : where(b.companion))
                << (b.companion.isEmpty() ? QString() : idText(b.companion)) << '\n';
        }
    };

    std::sort(stores.begin(), stores.end(), [](const StoreRow &a, const StoreRow &b) {
        return std::tie(a.name, a.entryId) < std::tie(b.name, b.entryId);
    });
    for (const StoreRow &s : stores) {
        out << "store " << dumpQuoted(s.name) << " provider " << dumpQuoted(s.provider)
            << idText(s.entryId) << '\n';
        // Indexing adds an empty group for a store without folders. The erase below removes it
        // again, so what remains in byStore afterwards belongs to stores that have no row.
        for (int i : byStore[s.id])
            writeFolder(folders[size_t(i)]);
        byStore.erase(s.id);
    }
    // Folders of a store that is gone: a damaged file, listed all the same.
    for (const auto &[store, list] : byStore) {
        // The name is unknown here, so the store's row ID stands in for it; the map yields these
        // groups in ascending order of that ID.
        out << "store <missing " << store << ">\n";
        for (int i : list)
            writeFolder(folders[size_t(i)]);
    }
}

} // namespace quillon
