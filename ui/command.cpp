// SPDX-License-Identifier: Apache-2.0
// A command and its two views.
#include "ui/command.h"

#include <QAction>
#include <QToolButton>

namespace quillon {

Command::Command(const QString &name, QAction *menuItem, QObject *parent)
    : QObject(parent), m_menuItem(menuItem)
{
    setObjectName(name);
    if (!menuItem)
        return;
    // Qt flips a checkable item before it reports the choice: the check
    // mark as it was is the opposite of the one it reports.
    connect(menuItem, &QAction::triggered, this, [this](bool checkedNow) {
        run(m_menuItem && m_menuItem->isCheckable() ? !checkedNow : false);
    });
    connect(menuItem, &QAction::toggled, this, &Command::showCheckOnButton);
}

QAction *Command::menuItem() const
{
    return m_menuItem;
}

QToolButton *Command::button() const
{
    return m_button;
}

void Command::setButton(QToolButton *button)
{
    m_button = button;
    if (!button)
        return;
    button->setCheckable(m_menuItem && m_menuItem->isCheckable());
    showCheckOnButton();
    connect(button, &QToolButton::clicked, this, [this] {
        // The button toggled its own state on the click; the menu item's
        // check mark is the one that counts, and the button shows it again
        // once the procedure has run.
        run(m_menuItem && m_menuItem->isChecked());
        showCheckOnButton();
    });
}

void Command::setHandler(QObject *context, Handler handler)
{
    m_context = context;
    m_handler = std::move(handler);
}

void Command::setHandler(QObject *context, std::function<void()> handler)
{
    setHandler(context, Handler([handler = std::move(handler)](bool) {
                   if (handler)
                       handler();
               }));
}

void Command::trigger()
{
    if (m_menuItem)
        m_menuItem->trigger();
}

void Command::run(bool wasChecked)
{
    // A procedure whose owner is gone has nothing left to act on.
    if (!m_handler || !m_context)
        return;
    // A copy: the procedure may replace itself.
    const Handler handler = m_handler;
    handler(wasChecked);
    Q_EMIT ran();
}

void Command::showCheckOnButton()
{
    if (m_button && m_button->isCheckable() && m_menuItem)
        m_button->setChecked(m_menuItem->isChecked());
}

void Command::setEnabled(bool on)
{
    setMenuEnabled(on);
    setButtonEnabled(on);
}

void Command::setMenuEnabled(bool on)
{
    if (m_menuItem)
        m_menuItem->setEnabled(on);
}

void Command::setButtonEnabled(bool on)
{
    if (m_button)
        m_button->setEnabled(on);
}

bool Command::isMenuEnabled() const
{
    return m_menuItem && m_menuItem->isEnabled();
}

bool Command::isButtonEnabled() const
{
    return m_button && m_button->isEnabled();
}

} // namespace quillon
