// SPDX-License-Identifier: Apache-2.0
// The help engine stand-in: one help window per help file, opened on the
// first command for that file and reused, as the system's engine keeps one
// window per file.
#include "platform/help/winhelp.h"

#include "platform/help/helpcollection.h"
#include "platform/help/helpwindow.h"
#include "platform/mapierror.h"

#include <QFileInfo>
#include <QHash>
#include <QHelpEngine>
#include <QPointer>

namespace quillon {

namespace {

// Carries out help commands on a table of help windows keyed by help file. WinHelp picks the case,
// windowFor finds or builds the file's window, and the window is put on the right page before it
// is presented. openHelpWindow reads the same table but creates nothing, and HELP_QUIT empties it.
const QString kSource = QStringLiteral("WinHelp");

// The entries are QPointers, so a window deleted elsewhere reads as null and windowFor builds a
// new one in its place.
QHash<QString, QPointer<HelpWindow>> &windows()
{
    static QHash<QString, QPointer<HelpWindow>> open;
    return open;
}

QString keyOf(const QString &helpFile)
{
    // The absolute path is the key, so a relative and a full path to one file share a window.
    return QFileInfo(helpFile).absoluteFilePath();
}

HelpWindow *windowFor(const QString &helpFile)
{
    const QString key = keyOf(helpFile);
    if (HelpWindow *window = windows().value(key))
        return window;
    auto *window = new HelpWindow(openHelpCollection(helpFile));
    // Inserted last, so a collection that fails to open leaves no entry behind.
    windows().insert(key, window);
    return window;
}

} // namespace

HelpWindow *openHelpWindow(const QString &helpFile)
{
    if (helpFile.isEmpty())
        return nullptr;
    return windows().value(keyOf(helpFile));
}

void WinHelp(QWidget *window, const QString &helpFile, quint32 command, const QString &data)
{
    (void)window;
    switch (command) {
    case HELP_QUIT: {
        // The table is copied and cleared before the deletes, so nothing run by a destructor finds
        // a window on its way out.
        const auto open = windows().values();
        windows().clear();
        for (HelpWindow *help : open)
            delete help;
        return;
    }
    case HELP_FINDER: {
        HelpWindow *help = windowFor(helpFile);
        help->showContents();
        help->present();
        return;
    }
    case HELP_PARTIALKEY: {
        HelpWindow *help = windowFor(helpFile);
        help->showIndex(data);
        help->present();
        return;
    }
    case HELP_CONTEXT: {
        HelpWindow *help = windowFor(helpFile);
        if (!help->showTopic(data))
            throw MapiError(err::NotFound, kSource,
                            QStringLiteral("The help file \"%1\" has no topic \"%2\".")
                                .arg(QFileInfo(helpFile).fileName(), data));
        help->present();
        return;
    }
    default:
        // Four hex digits, zero padded: command 3 reads 0x0003.
        throw MapiError(err::InvalidParameter, kSource,
                        QStringLiteral("The help engine has no command 0x%1.")
                            .arg(command, 4, 16, QLatin1Char('0')));
    }
}

} // namespace quillon
