// SPDX-License-Identifier: Apache-2.0
// The manual pages say what the programs' --help says: the same commands,
// and for the program and each command the same options, read from the
// SYNOPSIS lines and the OPTIONS and COMMANDS sections of the page and from
// the real programs' help. A command or option one of them has and the
// other lacks fails, naming it.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

using Names = QSet<QString>;

QString readPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The page's escapes for a hyphen and its font changes carry no name.
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return text;
}

QString helpOf(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args + QStringList{QStringLiteral("--help")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

Names longOptions(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--([a-z][a-z-]*)"));
    Names names;
    for (auto m = option.globalMatch(text); m.hasNext();)
        names.insert(m.next().captured(1));
    return names;
}

// The lines of one .SH section, up to the next.
QString section(const QString &page, const QString &name)
{
    const qsizetype start = page.indexOf(QStringLiteral("\n.SH ") + name + QLatin1Char('\n'));
    if (start < 0)
        return QString();
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

// The SYNOPSIS forms, by the command each names ("" for the program
// itself), with the options written in them.
QHash<QString, Names> synopsis(const QString &page, const QString &program)
{
    QHash<QString, Names> forms;
    const QStringList groups = section(page, QStringLiteral("SYNOPSIS")).split(QStringLiteral("\n.br"));
    static const QRegularExpression head(QStringLiteral("^\\.B (\\S+)(?: ([a-z]\\S*))?"),
                                         QRegularExpression::MultilineOption);
    for (const QString &group : groups) {
        const QRegularExpressionMatch m = head.match(group);
        if (!m.hasMatch() || m.captured(1) != program)
            continue;
        forms[m.captured(2)].unite(longOptions(group));
    }
    return forms;
}

QString missing(const Names &have, const Names &want, const QString &where)
{
    QStringList absent;
    for (const QString &name : want) {
        if (!have.contains(name))
            absent << name;
    }
    absent.sort();
    return absent.isEmpty() ? QString() : where + QStringLiteral(": ") + absent.join(QStringLiteral(", "));
}

} // namespace

class tst_ManPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageMatchesHelp_data();
    void pageMatchesHelp();
};

void tst_ManPages::pageMatchesHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("page");
    QTest::newRow("quillon") << "quillon" << QStringLiteral(QUILLON_BINARY)
                             << QStringLiteral(QUILLON_MAN_DIR "/quillon.1");
    QTest::newRow("quillon-store") << "quillon-store" << QStringLiteral(QUILLON_STORE_BINARY)
                                   << QStringLiteral(QUILLON_MAN_DIR "/quillon-store.1");
    QTest::newRow("quillon-profiles") << "quillon-profiles" << QStringLiteral(QUILLON_PROFILES_BINARY)
                                      << QStringLiteral(QUILLON_MAN_DIR "/quillon-profiles.1");
}

void tst_ManPages::pageMatchesHelp()
{
    QFETCH(QString, program);
    QFETCH(QString, path);
    QFETCH(QString, page);
    const QString text = readPage(page);
    QVERIFY2(!text.isEmpty(), qPrintable(page));
    const QString overview = helpOf(path, {});
    QVERIFY2(overview.startsWith(QStringLiteral("Usage: ") + program), qPrintable(overview));
    const QHash<QString, Names> forms = synopsis(text, program);
    QVERIFY2(!forms.isEmpty(), "the page has no SYNOPSIS forms of the program");

    // The commands: the overview's list, the SYNOPSIS forms, the COMMANDS
    // section's entries.
    Names helpCommands;
    static const QRegularExpression listed(QStringLiteral("^  ([a-z][a-z-]*) "), QRegularExpression::MultilineOption);
    const qsizetype commandsAt = overview.indexOf(QStringLiteral("\nCommands:\n"));
    if (commandsAt >= 0) {
        const QString list = overview.mid(commandsAt, overview.indexOf(QStringLiteral("\n\n"), commandsAt + 1) - commandsAt);
        for (auto m = listed.globalMatch(list); m.hasNext();)
            helpCommands.insert(m.next().captured(1));
    }
    Names pageCommands;
    for (auto it = forms.cbegin(); it != forms.cend(); ++it) {
        if (!it.key().isEmpty())
            pageCommands.insert(it.key());
    }
    Names describedCommands;
    static const QRegularExpression entry(QStringLiteral("^\\.TP\\n\\.B ([a-z][a-z-]*)"), QRegularExpression::MultilineOption);
    for (auto m = entry.globalMatch(section(text, QStringLiteral("COMMANDS"))); m.hasNext();)
        describedCommands.insert(m.next().captured(1));

    QStringList problems{missing(pageCommands, helpCommands, QStringLiteral("commands of --help not in the SYNOPSIS")),
                         missing(helpCommands, pageCommands, QStringLiteral("SYNOPSIS commands --help lacks")),
                         missing(describedCommands, helpCommands, QStringLiteral("commands of --help not under COMMANDS"))};

    // The options: each command's help against its SYNOPSIS form (--help
    // is every command's, so it is compared once, for the program); the
    // overview's against the program's form and the OPTIONS section.
    const Names pageOptions = longOptions(section(text, QStringLiteral("OPTIONS")));
    Names everyHelpOption = longOptions(overview);
    for (const QString &command : helpCommands) {
        const QString help = helpOf(path, {command});
        if (!help.startsWith(QStringLiteral("Usage: ") + program + QLatin1Char(' ') + command)) {
            problems << QStringLiteral("%1 --help printed: %2").arg(command, help.left(80));
            continue;
        }
        Names options = longOptions(help);
        everyHelpOption.unite(options);
        options.remove(QStringLiteral("help"));
        Names written = forms.value(command);
        written.remove(QStringLiteral("help"));
        // Options the overview gives every command (--server) are written
        // once, in OPTIONS.
        written.unite(longOptions(overview) & pageOptions);
        options.unite(longOptions(overview) & pageOptions);
        problems << missing(written, options, command + QStringLiteral(" options of --help not in its SYNOPSIS form"))
                 << missing(options, written, command + QStringLiteral(" options in its SYNOPSIS form that --help lacks"));
    }
    Names written = pageOptions;
    for (const Names &form : forms)
        written.unite(form);
    problems << missing(written, longOptions(overview),
                        QStringLiteral("options of the overview's --help not on the page"))
             << missing(everyHelpOption, pageOptions, QStringLiteral("OPTIONS the programs' --help lacks"));
    problems.removeAll(QString());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_ManPages)
#include "tst_manpages.moc"
