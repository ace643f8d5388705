// SPDX-License-Identifier: Apache-2.0
// Help Contents, Help Search and F1. Failures of the help engine are shown
// as it describes them.
#include "dialogs/helpcommands.h"

#include "ui/appglobals.h"
#include "ui/mainview.h"
#include "dialogs/helptopics.h"
#include "platform/help/winhelp.h"
#include "platform/mapierror.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quillon {

HelpCommands::HelpCommands(MainView &view, AppGlobals &globals, QObject *parent)
    : QObject(parent), m_view(view), m_globals(globals)
{
    qApp->installEventFilter(this);
}

HelpCommands::~HelpCommands()
{
    qApp->removeEventFilter(this);
    try {
        WinHelp(m_view.window(), m_globals.helpFile, HELP_QUIT);
    } catch (const std::exception &) {
        // The program is closing: its help window ends with it either way.
    }
}

void HelpCommands::reportFailure(const std::exception &error)
{
    prompter().inform(errorDescription(error), PromptIcon::Information);
}

void HelpCommands::HelpContents()
{
    askEngine(HELP_FINDER, kNoHelpContents);
}

void HelpCommands::HelpSearch()
{
    askEngine(HELP_PARTIALKEY, kNoHelpIndex);
}

void HelpCommands::askEngine(quint32 command, const QString &noHelpText)
{
    if (m_globals.helpFile.isEmpty()) {
        const QWidget *window = m_view.window();
        prompter().inform(noHelpText, PromptIcon::Information,
                          window ? window->windowTitle() : kAppTitle);
        return;
    }
    try {
        // Search asks for the index with an empty keyword.
        WinHelp(m_view.window(), m_globals.helpFile, command, QString());
    } catch (const std::exception &error) {
        reportFailure(error);
    }
}

void HelpCommands::helpFor(QWidget *widget)
{
    // Without a help file F1 has nothing to open, as the system's engine
    // would not either; the menu commands are the ones that say so.
    if (m_globals.helpFile.isEmpty())
        return;
    const QString topic = helpTopicFor(widget);
    try {
        if (topic.isEmpty())
            WinHelp(widget ? widget->window() : nullptr, m_globals.helpFile, HELP_FINDER);
        else
            WinHelp(widget->window(), m_globals.helpFile, HELP_CONTEXT, topic);
    } catch (const std::exception &error) {
        reportFailure(error);
    }
}

bool HelpCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The help window's own F1 stays its own.
    if (!widget || widget->window()->objectName() == QStringLiteral("helpWindow"))
        return false;
    // The key reaches the focused control; a key sent to a window (its Help
    // button) asks for the control that has the keyboard there.
    QWidget *focus = widget;
    if (widget->isWindow() && widget->focusWidget())
        focus = widget->focusWidget();
    helpFor(focus);
    return true;
}

void sendHelpKey(QWidget *window)
{
    if (!window)
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

} // namespace quillon
