// SPDX-License-Identifier: Apache-2.0
// Access keys the menu bar shares with buttons of the main window's pages:
// the Installation tab's "Select Target &Folder", "Select Sourc&e Script"
// and "Sc&hedule..." against "&File", "&Edit" and "&Help". Left alone, each
// press of such a key would go to the next of the two in turn. While one of
// the watched buttons is shown and enabled, its key presses the button; the
// menus stay one tap of Alt or F10 away, and elsewhere the keys open them.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeySequence;
class QMenuBar;

namespace quillon {

class AccessKeyPriority : public QObject
{
    Q_OBJECT
public:
    explicit AccessKeyPriority(QMenuBar *menuBar, QObject *parent = nullptr);

    // Watches every button below `page`, now and later added.
    void watchButtonsIn(QWidget *page);

    // The watched button that a press of `key` reaches now: shown, enabled
    // and marked with that access key; null when none is.
    QAbstractButton *buttonFor(const QKeySequence &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_pages;
};

} // namespace quillon
