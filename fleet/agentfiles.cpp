// SPDX-License-Identifier: Apache-2.0
// agents.json and the script files: writing them from a walk of the store,
// one script file as each agent is read, and reading them back with every
// name and value checked before anything is used.
#include "fleet/agentfiles.h"

#include "fleet/agentinventory.h"
#include "fleet/settingswords.h"
#include "platform/mapierror.h"
#include "platform/os/filenames.h"
#include "platform/os/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace quillon {

namespace {

// Turns a store's agents into a directory of script files with one JSON list, and such a directory
// back into checked DesiredAgent records. On export a visitor names, writes and records each agent
// as the inventory reads it; the list is written after the scripts, and leftovers of an earlier
// export are removed last. On reading, EntryReader checks each JSON object before its values are
// used. Problems in either direction are thrown as MapiError, so readAgentFiles returns the whole
// list or nothing. Both directions work from the directory's canonical path, which the link checks
// depend on.
const QString kSource = QStringLiteral("Quillon.AgentFiles");
const QChar kByteOrderMark(0xFEFF);
// Counted in UTF-16 units, so up to 240 bytes in UTF-8. The script suffix, a "_" or a counter such
// as " (2)" comes on top of it.
constexpr int kMaxComponent = 80;

namespace key {
// The writer and the reader share these names. Changing one makes the reader refuse lists written
// before, because onlyKeys accepts no other keys.
const QString format = QStringLiteral("format");
const QString version = QStringLiteral("version");
const QString agents = QStringLiteral("agents");
const QString store = QStringLiteral("store");
const QString folder = QStringLiteral("folder");
const QString name = QStringLiteral("name");
const QString events = QStringLiteral("events");
const QString active = QStringLiteral("active");
const QString handler = QStringLiteral("handler");
const QString schedule = QStringLiteral("schedule");
const QString script = QStringLiteral("script");
const QString sha256 = QStringLiteral("sha256");
const QString type = QStringLiteral("type");
const QString interval = QStringLiteral("interval");
const QString days = QStringLiteral("days");
const QString at = QStringLiteral("at");
const QString start = QStringLiteral("start");
const QString end = QStringLiteral("end");
} // namespace key

// Being noreturn, it lets callers carry on after a failed check without a return or a break of
// their own.
[[noreturn]] void refuse(const QString &text)
{
    throw MapiError(err::InvalidParameter, kSource, text);
}

// Keeps the file error's own number, where refuse gives InvalidParameter, so a caller can tell a
// disk problem from bad content. The one arg() call fills all places in a single pass, so a path
// that contains "%2" stays as it is.
[[noreturn]] void fileFailure(const FileError &error, const QString &path, const QString &why = {})
{
    throw MapiError(error.number, kSource,
                    QStringLiteral("%1: %2%3").arg(path, error.description,
                                                   why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
}

// --- writing -----------------------------------------------------------------

QString safeComponent(const QString &name, bool directory)
{
    QString out = CleanFileName(name);
    // Unwanted characters become blanks rather than vanish, which is why the trimming has to come
    // after this loop.
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('"'))
            c = QLatin1Char(' ');
    }
    // No hidden files, no "." or "..", nothing a file system trims.
    out = out.trimmed();
    // Taking off a dot can bare a blank and the other way round, so both are repeated until
    // neither is left: ". .a." becomes ".a.", then "a.", then "a". A name of dots alone ends up
    // empty.
    while (out.startsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char('.'))) {
        if (out.startsWith(QLatin1Char('.')))
            out.remove(0, 1);
        else
            out.chop(1);
        out = out.trimmed();
    }
    if (out.size() > kMaxComponent) {
        out.truncate(kMaxComponent);
        // The cut may fall inside a surrogate pair. Its lone first half could not be written as
        // UTF-8, so it goes too and 79 units remain.
        if (out.back().isHighSurrogate())
            out.chop(1);
        out = out.trimmed();
    }
    // An empty part would give a name with "//" in it, which scriptFileNameProblem refuses when
    // the list is read back.
    if (out.isEmpty())
        out = QStringLiteral("_");
    // A folder's directory never takes the name of a script file or of
    // agents.json beside it.
    if (directory
        && (out.endsWith(kAgentScriptSuffix, Qt::CaseInsensitive)
            || out.compare(kAgentsFile, Qt::CaseInsensitive) == 0))
        out += QLatin1Char('_');
    return out;
}

// An unset time is written as null, which EntryReader::time turns back into an invalid QDateTime.
QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(words::timeWord(time)) : QJsonValue(QJsonValue::Null);
}

QJsonValue namesOrNumber(qint16 mask, const QStringList &names)
{
    // When bitNames gives no list for the mask, the plain number is written instead, so no bit is
    // lost. EntryReader::mask takes either form.
    const std::optional<QStringList> list = words::bitNames(mask, names);
    return list ? QJsonValue(QJsonArray::fromStringList(*list)) : QJsonValue(int(mask));
}

QJsonObject entryFor(const AgentRecord &agent, const QString &file, const QString &hash)
{
    const AgentSettings &s = agent.settings;
    QJsonObject o;
    o.insert(key::store, agent.folder.storeName);
    o.insert(key::folder, agent.folder.path);
    o.insert(key::name, s.name);
    o.insert(key::events, namesOrNumber(s.eventMask, words::kEventNames));
    o.insert(key::active, s.active);
    o.insert(key::handler, s.handlerClassId);
    if (s.schedule.isEmpty()) {
        o.insert(key::schedule, QJsonValue::Null);
    } else {
        const ScheduleValues &v = s.schedule;
        QJsonObject schedule;
        // The type is a position in kScheduleTypeNames, and readSchedule finds it again with
        // indexOf, so reordering that list would change what written files mean. A type beyond the
        // list is written as its number.
        schedule.insert(key::type, v.type >= 0 && v.type < words::kScheduleTypeNames.size()
                                       ? QJsonValue(words::kScheduleTypeNames.at(v.type))
                                       : QJsonValue(int(v.type)));
        schedule.insert(key::interval, int(v.interval));
        schedule.insert(key::days, namesOrNumber(v.days, words::kDayNames));
        schedule.insert(key::at, timeValue(v.at));
        schedule.insert(key::start, timeValue(v.start));
        schedule.insert(key::end, timeValue(v.end));
        o.insert(key::schedule, schedule);
    }
    o.insert(key::script, file);
    o.insert(key::sha256, hash);
    return o;
}

QString canonicalDirectory(const QString &dir)
{
    // canonicalFilePath resolves links and is empty for a path that does not exist, so a missing
    // directory is refused here as well.
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        refuse(QStringLiteral("%1 is not a directory.").arg(dir));
    return canonical;
}

// Both paths must be canonical. The added slash keeps "/a/export2/x" from counting as inside
// "/a/export"; the directory itself does not count as inside either.
bool inside(const QString &canonicalDir, const QString &canonicalPath)
{
    return canonicalPath.startsWith(canonicalDir + QLatin1Char('/'));
}

// Writes one file of the export at `name` below the directory: only ever a
// plain file inside it, in folders inside it, never through a link planted
// there (a folder made through one would already be outside).
void writeInside(const QString &canonicalDir, const QString &name, const QByteArray &bytes)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    QString path = canonicalDir;
    // Goes down one level at a time: for "Store/Sales/x" it checks or makes "Store", then
    // "Store/Sales", and then checks "x" as the file. Each folder has thus been checked before
    // anything is made in it.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        const QFileInfo info(path);
        const bool last = i + 1 == parts.size();
        // The link test has to be there besides exists(), which follows links and reports a
        // dangling one as absent.
        if (info.isSymLink() || (info.exists() && (last ? !info.isFile() : !info.isDir())))
            refuse(QStringLiteral("%1 is a link or not a plain %2; the export writes only plain "
                                  "files and folders inside %3.")
                       .arg(path, last ? QStringLiteral("file") : QStringLiteral("folder"), canonicalDir));
        if (!last && !info.exists() && !QDir().mkdir(path))
            fileFailure(fileError(fileerr::PathNotFound), path, QStringLiteral("cannot be made"));
    }
    if (const std::optional<FileError> failed = saveFileSafely(path, bytes))
        fileFailure(*failed, path);
}

// The script files an earlier agents.json in the directory names, where
// they are plain files inside it; nothing for one that cannot be read.
QStringList earlierScriptFiles(const QString &canonicalDir)
{
    const FileContents contents = readRegularFile(canonicalDir + QLatin1Char('/') + kAgentsFile,
                                                  kMaxAgentFileSize);
    if (contents.status != FileContents::Status::Ok)
        return {};
    // Broken JSON gives a null document, and the chain then ends in an empty array. A damaged
    // earlier list therefore does not stop the export; it only means that nothing gets removed.
    const QJsonArray agents = QJsonDocument::fromJson(contents.bytes).object().value(key::agents).toArray();
    QStringList files;
    for (const QJsonValue &agent : agents) {
        const QString name = agent.toObject().value(key::script).toString();
        // These names decide which files removeStale deletes, and the list may have been edited by
        // hand, so a name such as "../x" is dropped here.
        if (!name.isEmpty() && scriptFileNameProblem(name).isEmpty())
            files << name;
    }
    return files;
}

int removeStale(const QString &canonicalDir, const QStringList &earlier, const QSet<QString> &now)
{
    int removed = 0;
    for (const QString &name : earlier) {
        if (now.contains(name))
            continue;
        const QString path = canonicalDir + QLatin1Char('/') + name;
        const QFileInfo info(path);
        // Resolving the parent shows whether a folder on the way is a link that leads elsewhere. A
        // script directly in the export directory has that directory as its parent, which inside()
        // does not accept, hence the separate comparison below.
        const QString canonicalParent = QFileInfo(info.path()).canonicalFilePath();
        // A file that is already gone is passed over too, so a name listed for two agents is
        // removed and counted once.
        if (info.isSymLink() || !info.isFile()
            || (canonicalParent != canonicalDir && !inside(canonicalDir, canonicalParent)))
            continue;
        // The new scripts and list are already in place at this point, so a failure leaves them
        // complete with the old file still beside them.
        if (!QFile::remove(path))
            fileFailure(fileError(fileerr::PathFileAccess), path, QStringLiteral("cannot be removed"));
        ++removed;
        // Folders the export made and left empty go too; rmdir leaves any
        // that still hold something.
        QDir parent = info.dir();
        // After "Store/Sales/x" is removed this tries "Store/Sales" and then "Store". It stops at
        // the first folder that cannot be removed, and at the export directory itself, which
        // stays.
        while (parent.absolutePath() != canonicalDir && parent.rmdir(parent.absolutePath()))
            parent.cdUp();
    }
    return removed;
}

// --- reading -------------------------------------------------------------------

// A script file's text: its bytes as UTF-8, refused rather than guessed at
// when they are not, without the one byte-order mark an editor may have
// put at its start.
std::optional<QString> scriptFromFile(const QByteArray &bytes)
{
    // The flag keeps a leading byte-order mark in the decoded text. Without it the decoder would
    // drop one itself and the removal below could take a second, which belongs to the script.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(kByteOrderMark))
        text.remove(0, 1);
    return text;
}

// One JSON object together with the words that say where it stands in the list. The typed getters
// return a checked value or throw through fail, so callers need no error handling of their own.
class EntryReader
{
public:
    EntryReader(const QJsonObject &object, QString where) : m_o(object), m_where(std::move(where)) {}

    [[noreturn]] void fail(const QString &what) const { refuse(m_where + QStringLiteral(": ") + what); }

    void onlyKeys(const QStringList &known) const
    {
        // Refusing unknown keys catches misspelt optional ones: "schedul" would otherwise read as
        // an agent without a schedule.
        for (auto it = m_o.begin(); it != m_o.end(); ++it) {
            if (!known.contains(it.key()))
                fail(QStringLiteral("\"%1\" is not a setting of an agent here (one of %2).")
                         .arg(it.key(), known.join(QStringLiteral(", "))));
        }
    }
    bool has(const QString &k) const { return m_o.contains(k); }
    // A missing key that is not required comes back as Undefined, which callers can tell from a
    // written null.
    QJsonValue value(const QString &k, bool required) const
    {
        if (!m_o.contains(k) && required)
            fail(QStringLiteral("\"%1\" is missing.").arg(k));
        return m_o.value(k);
    }
    QString text(const QString &k, bool required = true) const
    {
        // Even with `required` false a missing key fails the string test below, so optional texts
        // are asked for with has() first.
        const QJsonValue v = value(k, required);
        if (!v.isString())
            fail(QStringLiteral("\"%1\" wants a text.").arg(k));
        return v.toString();
    }
    qint16 number(const QString &k, int low, int high) const
    {
        const QJsonValue v = value(k, true);
        // JSON numbers arrive as doubles: 6.0 passes and 6.5 is refused by the floor test. The
        // limits given must lie within qint16, since the cast at the end checks nothing.
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || d != std::floor(d) || d < low || d > high)
            fail(QStringLiteral("\"%1\" wants a whole number from %2 to %3.").arg(k).arg(low).arg(high));
        return qint16(d);
    }
    // A list of names out of `names`, or the mask as a number.
    qint16 mask(const QString &k, const QStringList &names) const
    {
        const QJsonValue v = value(k, true);
        // The whole signed range is allowed, because a mask with its top bit set is a negative
        // qint16.
        if (v.isDouble())
            return number(k, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
        QStringList given;
        bool texts = v.isArray();
        for (const QJsonValue &item : v.toArray()) {
            // An item that is not a text would turn into an empty string in `given`; the flag
            // makes the whole list be refused instead.
            texts = texts && item.isString();
            given << item.toString();
        }
        const std::optional<qint16> mask = texts ? words::maskOfNames(given, names) : std::nullopt;
        if (!mask)
            fail(QStringLiteral("\"%1\" wants a list of %2, or a number.")
                     .arg(k, names.join(QStringLiteral(", "))));
        return *mask;
    }
    QDateTime time(const QString &k) const
    {
        const QJsonValue v = m_o.value(k);
        // A missing key and null both mean that no time is set; any other value must be a text
        // that timeFromWord understands.
        if (v.isNull() || v.isUndefined())
            return QDateTime();
        const std::optional<QDateTime> time = v.isString() ? words::timeFromWord(v.toString()) : std::nullopt;
        if (!time)
            fail(QStringLiteral("\"%1\" wants a time of day such as \"06:00\", a date and time with "
                                "its zone such as \"2027-01-02T09:00:00.000Z\", or null.")
                     .arg(k));
        return *time;
    }

private:
    QJsonObject m_o;
    QString m_where;
};

ScheduleValues readSchedule(const EntryReader &agent, const QString &where)
{
    // No schedule, as a missing key or null, gives default ScheduleValues, the counterpart of the
    // null that entryFor writes for an empty schedule.
    const QJsonValue v = agent.value(key::schedule, false);
    if (v.isNull() || v.isUndefined())
        return {};
    if (!v.isObject())
        agent.fail(QStringLiteral("\"schedule\" wants an object or null."));
    const EntryReader s(v.toObject(), where + QStringLiteral(", its schedule"));
    s.onlyKeys({key::type, key::interval, key::days, key::at, key::start, key::end});
    ScheduleValues values;
    const QJsonValue type = s.value(key::type, true);
    if (type.isString()) {
        const qsizetype index = words::kScheduleTypeNames.indexOf(type.toString());
        if (index < 0)
            s.fail(QStringLiteral("\"type\" wants one of %1, or a number.")
                       .arg(words::kScheduleTypeNames.join(QStringLiteral(", "))));
        values.type = qint16(index);
    } else {
        // number() also refuses a type that is neither a text nor a number, such as null or a
        // list.
        values.type = s.number(key::type, 0, std::numeric_limits<qint16>::max());
    }
    // Interval and days keep their defaults when left out, but a written null is refused for them,
    // unlike for the three times below.
    if (s.has(key::interval))
        values.interval = s.number(key::interval, 0, std::numeric_limits<qint16>::max());
    if (s.has(key::days))
        values.days = s.mask(key::days, words::kDayNames);
    values.at = s.time(key::at);
    values.start = s.time(key::start);
    values.end = s.time(key::end);
    return values;
}

} // namespace

QString DesiredAgent::where() const
{
    // The agent's name is filled in last, so a "%1" within it is not taken for a place still to be
    // filled.
    return QStringLiteral("%1, agent %2 (\"%3\")").arg(kAgentsFile).arg(entry).arg(settings.name);
}

// The counterpart of scriptFromFile: a script that starts with the mark is stored with two, and
// reading takes one off.
QByteArray agentScriptBytes(const QString &script)
{
    // A script that itself begins with a byte-order mark gets one more, so
    // that the one the reading takes off is not its own.
    return script.startsWith(kByteOrderMark) ? QByteArray("\xEF\xBB\xBF") + script.toUtf8()
                                             : script.toUtf8();
}

// Returns the rest of a sentence for the caller to put after the name, or an empty string when the
// name will do. It judges the text alone and does not look at the disk, so links have to be
// checked separately.
QString scriptFileNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("is empty");
    if (name.contains(QChar(0)))
        return QStringLiteral("holds a NUL character");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("holds a backslash; script files are named with \"/\" between folders");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("is an absolute name; it must name a file inside the directory");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("holds a control character");
    }
    // An empty part comes from "a//b" or a trailing slash. Any ".." is refused, even in "a/../b",
    // which would stay inside the directory.
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return QStringLiteral("leaves the directory with \"..\"");
        if (part.isEmpty() || part == QLatin1String("."))
            return QStringLiteral("has an empty or \".\" part");
    }
    return QString();
}

QString scriptFileFor(const FolderPlace &folder, const QString &agentName)
{
    QStringList parts{safeComponent(folder.storeName, true)};
    // SkipEmptyParts drops the empty piece before the leading backslash. The path "\" therefore
    // adds no folder, and the script lies directly in the store's directory.
    for (const QString &name : folder.path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << safeComponent(name, true);
    // The suffix is added after the name is shortened, so it is never cut off. Different agents
    // can still get the same name here; exportAgentFiles tells them apart.
    parts << safeComponent(agentName, false) + kAgentScriptSuffix;
    return parts.join(QLatin1Char('/'));
}

std::vector<DesiredAgent> readAgentFiles(const QString &dir)
{
    const QString root = canonicalDirectory(dir);
    const QString listPath = root + QLatin1Char('/') + kAgentsFile;
    const FileContents list = readRegularFile(listPath, kMaxAgentFileSize);
    // The failing cases need no break, since refuse and fileFailure do not return.
    switch (list.status) {
    case FileContents::Status::Ok:
        break;
    case FileContents::Status::Missing:
        refuse(QStringLiteral("%1 holds no %2.").arg(dir, kAgentsFile));
    case FileContents::Status::TooLarge:
        refuse(QStringLiteral("%1 is larger than %2 MB.").arg(listPath).arg(kMaxAgentFileSize >> 20));
    case FileContents::Status::NotAFile:
        refuse(QStringLiteral("%1 is no plain file.").arg(listPath));
    case FileContents::Status::Unreadable:
        fileFailure(fileError(fileerr::PathFileAccess), listPath, list.problem);
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(list.bytes, &parseError);
    if (document.isNull())
        refuse(QStringLiteral("%1 is not JSON: %2 at byte %3.")
                   .arg(kAgentsFile, parseError.errorString())
                   .arg(parseError.offset));
    // Made before the object test so that it can word that failure; for a document that holds an
    // array, object() is simply empty.
    const EntryReader top(document.object(), kAgentsFile);
    if (!document.isObject())
        top.fail(QStringLiteral("it holds no object."));
    top.onlyKeys({key::format, key::version, key::agents});
    if (top.text(key::format) != kAgentFilesFormat)
        top.fail(QStringLiteral("\"format\" is not \"%1\".").arg(kAgentFilesFormat));
    if (const int version = top.number(key::version, 0, std::numeric_limits<qint16>::max());
        version != kAgentFilesVersion)
        top.fail(QStringLiteral("it is of version %1; this Quillon reads version %2.")
                     .arg(version)
                     .arg(kAgentFilesVersion));
    const QJsonValue agents = top.value(key::agents, true);
    if (!agents.isArray())
        top.fail(QStringLiteral("\"agents\" wants a list."));

    std::vector<DesiredAgent> out;
    // Agents may name the same script file; it is then read, decoded and hashed once, and each of
    // them gets the same text.
    QHash<QString, std::pair<QString, QString>> scripts; // file name -> text, hash
    const QJsonArray array = agents.toArray();
    out.reserve(size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        DesiredAgent agent;
        agent.entry = int(i + 1);
        const QString where = QStringLiteral("%1, agent %2").arg(kAgentsFile).arg(agent.entry);
        if (!array.at(i).isObject())
            refuse(where + QStringLiteral(": it is no object."));
        const QJsonObject object = array.at(i).toObject();
        // The name has not been checked yet, so it joins the messages only if it is a text;
        // otherwise the entry's number, counted from 1, has to do.
        const EntryReader e(object, where + (object.value(key::name).isString()
                                                 ? QStringLiteral(" (\"%1\")").arg(object.value(key::name).toString())
                                                 : QString()));
        e.onlyKeys({key::store, key::folder, key::name, key::events, key::active, key::handler,
                    key::schedule, key::script, key::sha256});
        agent.storeName = e.text(key::store);
        agent.folderPath = e.text(key::folder);
        if (!agent.folderPath.startsWith(QLatin1Char('\\')))
            e.fail(QStringLiteral("\"folder\" wants a path from the store's top folder, such as "
                                  "\"\\\\All Public Folders\\\\Sales\", or \"\\\\\" for the top folder itself."));
        AgentSettings &s = agent.settings;
        s.name = e.text(key::name);
        if (s.name.isEmpty())
            e.fail(QStringLiteral("\"name\" is empty."));
        s.eventMask = e.mask(key::events, words::kEventNames);
        const QJsonValue active = e.value(key::active, true);
        if (!active.isBool())
            e.fail(QStringLiteral("\"active\" wants true or false."));
        s.active = active.toBool();
        if (e.has(key::handler)) {
            s.handlerClassId = e.text(key::handler);
            // The conversion serves only as a test of the class ID; the text is kept as it was
            // given. Without a "handler" the value AgentSettings starts with stays.
            if (classIdToMemoryHex(s.handlerClassId).isEmpty())
                e.fail(QStringLiteral("\"handler\" is no class ID such as %1.").arg(kScriptHandlerClassId));
        }
        s.schedule = readSchedule(e, where);

        agent.scriptFile = e.text(key::script);
        if (const QString problem = scriptFileNameProblem(agent.scriptFile); !problem.isEmpty())
            e.fail(QStringLiteral("the script file name \"%1\" %2.").arg(agent.scriptFile, problem));
        auto known = scripts.constFind(agent.scriptFile);
        if (known == scripts.constEnd()) {
            const QString path = root + QLatin1Char('/') + agent.scriptFile;
            // Empty for a missing file and for a link to nothing. The name has passed the text
            // rules by now, so only a link can still lead out of the directory.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (canonical.isEmpty())
                e.fail(QStringLiteral("the script file %1 is not there.").arg(agent.scriptFile));
            if (!inside(root, canonical))
                e.fail(QStringLiteral("the script file %1 leads out of %2 through a link.")
                           .arg(agent.scriptFile, dir));
            // Reads the resolved path that was just checked, not the name as given. A link whose
            // target lies inside the directory is accepted here, although the export refuses to
            // write through one.
            const FileContents file = readRegularFile(canonical, kMaxAgentFileSize);
            if (file.status == FileContents::Status::NotAFile)
                e.fail(QStringLiteral("the script file %1 is no plain file.").arg(agent.scriptFile));
            if (file.status == FileContents::Status::TooLarge)
                e.fail(QStringLiteral("the script file %1 is larger than %2 MB.")
                           .arg(agent.scriptFile)
                           .arg(kMaxAgentFileSize >> 20));
            // What remains is a file that cannot be read or that vanished after the lookup above.
            if (file.status != FileContents::Status::Ok)
                fileFailure(fileError(fileerr::PathFileAccess), path, file.problem);
            const std::optional<QString> text = scriptFromFile(file.bytes);
            if (!text)
                e.fail(QStringLiteral("the script file %1 is not UTF-8 text.").arg(agent.scriptFile));
            // The hash is taken of the decoded text, not of the bytes, so a byte-order mark added
            // by an editor does not count as a change.
            known = scripts.insert(agent.scriptFile, {*text, scriptTextHash(*text)});
        }
        agent.script = known->first;
        if (e.has(key::sha256)) {
            // Upper-case and lower-case hex digits compare alike. An entry without "sha256" takes
            // the script as it is.
            const QString hash = e.text(key::sha256);
            if (hash.compare(known->second, Qt::CaseInsensitive) != 0)
                e.fail(QStringLiteral("the script file %1 does not have the SHA-256 given for it; it "
                                      "was changed since it was written. Give its new SHA-256 (%2) "
                                      "or leave \"sha256\" out.")
                           .arg(agent.scriptFile, known->second));
        }
        out.push_back(std::move(agent));
    }
    return out;
}

ExportResult exportAgentFiles(const Session &session, EventsConfig &events, const QString &dir,
                              bool replace)
{
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        refuse(QStringLiteral("%1 exists and is not a directory.").arg(dir));
    // Hidden and system entries are included so that a directory holding nothing but a dot file is
    // not taken for empty.
    if (info.exists() && !replace && !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        refuse(QStringLiteral("%1 is not empty; add --force to write the agents over an earlier export there.").arg(dir));
    if (!info.exists() && !QDir().mkpath(dir))
        fileFailure(fileError(fileerr::PathNotFound), dir, QStringLiteral("cannot be made"));
    // Has to follow mkpath, because a directory has no canonical path until it exists.
    const QString root = canonicalDirectory(dir);
    // Read now, because writing the new agents.json replaces the list these names come from.
    const QStringList earlier = replace ? earlierScriptFiles(root) : QStringList();

    struct Entry
    {
        QString store, path, name;
        int order;
        QJsonObject object;
    };
    std::vector<Entry> entries;
    QSet<QString> taken; // case-folded, for file systems that fold case
    QSet<QString> written;
    ExportResult result;
    AgentInventory::Options options;
    options.visit = [&](const AgentRecord &agent, const QString &script) {
        // An agent that cannot be managed is reported but gets no file. Its script from an earlier
        // export is not in `written` either, so it is removed as stale.
        if (!agent.manageable) {
            result.leftOut << QStringLiteral("%1 \"%2\"").arg(agent.folder.displayPath(), agent.settings.name);
            return;
        }
        const QString base = scriptFileFor(agent.folder, agent.settings.name);
        const QString stem = base.chopped(kAgentScriptSuffix.size());
        QString file = base;
        // The first agent keeps the plain name and later ones count from 2, before the suffix:
        // "Count", "Count (2)", "Count (3)". As the comparison folds case, "count" after "Count"
        // becomes "count (2)".
        for (int n = 2; taken.contains(file.toCaseFolded()); ++n)
            file = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(kAgentScriptSuffix);
        taken.insert(file.toCaseFolded());
        writeInside(root, file, agentScriptBytes(script));
        written.insert(file);
        entries.push_back({agent.folder.storeName, agent.folder.path, agent.settings.name,
                           int(entries.size()), entryFor(agent, file, agent.scriptHash)});
    };
    AgentInventory::read(session, events, options);

    // By store, folder and name; agents of one name in one folder keep the
    // store's order, so that a copy made from the files lists alike.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        // std::sort does not keep equal elements in place; `order`, the position in which the
        // agent was visited, does that here.
        return std::tie(a.store, a.path, a.name, a.order) < std::tie(b.store, b.path, b.name, b.order);
    });
    QJsonArray list;
    for (const Entry &entry : entries)
        list.append(entry.object);
    QJsonObject top;
    top.insert(key::format, kAgentFilesFormat);
    top.insert(key::version, kAgentFilesVersion);
    top.insert(key::agents, list);
    // Comes after the scripts, so if writing one of them fails, an earlier list stays as it was
    // and no new list names files that were not written.
    writeInside(root, kAgentsFile, QJsonDocument(top).toJson(QJsonDocument::Indented));
    result.agents = int(entries.size());
    // Last, so that a failure in any step before it deletes nothing. Without `replace` the earlier
    // list is empty and the count is 0.
    result.staleRemoved = removeStale(root, earlier, written);
    return result;
}

} // namespace quillon
