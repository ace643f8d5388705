// SPDX-License-Identifier: Apache-2.0
// Shared access keys: the shown button before the menu title.
#include "shell/accesskeypriority.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcutEvent>

namespace quillon {

AccessKeyPriority::AccessKeyPriority(QMenuBar *menuBar, QObject *parent)
    : QObject(parent)
{
    if (menuBar)
        menuBar->installEventFilter(this);
}

void AccessKeyPriority::watchButtonsIn(QWidget *page)
{
    if (!page)
        return;
    m_pages.append(page);
    // The key comes to whichever owner Qt picks; the buttons' side is
    // filtered as well as the menu bar's.
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        button->installEventFilter(this);
}

QAbstractButton *AccessKeyPriority::buttonFor(const QKeySequence &key) const
{
    for (const QPointer<QWidget> &page : m_pages) {
        if (!page)
            continue;
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->isEnabled()
                && QKeySequence::mnemonic(button->text()) == key)
                return button;
        }
    }
    return nullptr;
}

bool AccessKeyPriority::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    const auto *shortcut = static_cast<QShortcutEvent *>(event);
    // Only a key two owners share; a key of one owner does what it always did.
    if (!shortcut->isAmbiguous())
        return false;
    QAbstractButton *button = buttonFor(shortcut->key());
    if (!button)
        return false;
    // As an access key of its own presses a button.
    button->setFocus(Qt::ShortcutFocusReason);
    button->animateClick();
    (void)watched;
    return true;
}

} // namespace quillon
