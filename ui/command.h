// SPDX-License-Identifier: Apache-2.0
// One command of the main window: the procedure it runs, registered once by
// the subsystem that owns it, and its two views: the menu item (a QAction,
// objectName the command's name, which also carries its shortcut and, for
// a View switch, the check mark) and, where the toolbar has one, the button
// (a QToolButton, objectName the button's key). Either view runs the same
// procedure. The views keep an enabled state each, because start-up and the
// node selection switch menu items and buttons apart, by name; a disabled
// view runs nothing, whatever the other's state. The button shows the menu
// item's check mark; it has none of its own.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QToolButton;

namespace quillon {

class Command : public QObject
{
    Q_OBJECT
public:
    // `menuItem` may be null for a command the toolbar alone offers.
    Command(const QString &name, QAction *menuItem, QObject *parent = nullptr);

    QString name() const { return objectName(); }
    QAction *menuItem() const;
    QToolButton *button() const;
    // Makes `button` the command's toolbar view.
    void setButton(QToolButton *button);

    // The procedure, told whether the menu item carried its check mark
    // before the command ran (the View switches decide by that); it runs
    // while `context` lives. Setting another replaces it.
    using Handler = std::function<void(bool wasChecked)>;
    void setHandler(QObject *context, Handler handler);
    void setHandler(QObject *context, std::function<void()> handler);
    bool hasHandler() const { return bool(m_handler); }

    // Runs the procedure as the menu item does (only while it is enabled).
    void trigger();

    // Both views at once, or each on its own.
    void setEnabled(bool on);
    void setMenuEnabled(bool on);
    void setButtonEnabled(bool on);
    bool isMenuEnabled() const;
    bool isButtonEnabled() const;

Q_SIGNALS:
    // The procedure ran, from either view.
    void ran();

private:
    void run(bool wasChecked);
    void showCheckOnButton();

    QPointer<QAction> m_menuItem;
    QPointer<QToolButton> m_button;
    QPointer<QObject> m_context;
    Handler m_handler;
};

} // namespace quillon
