// SPDX-License-Identifier: Apache-2.0
// The walk over a window's focusable widgets.
#include "tests/testlib/accessiblenames.h"

#include <QAccessible>
#include <QStackedWidget>
#include <QWidget>

namespace quillon {

namespace {

// Hidden by the window's own design rather than by a page not being the
// current one: some widget up to the window was hidden, and it is not a
// page of a stack (which is how tabs hide their pages).
bool hiddenByDesign(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        if (!w->isHidden())
            continue;
        if (!qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return true;
    }
    return false;
}

QString describeOne(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty() ? QStringLiteral("<unnamed>")
                                                        : widget->objectName();
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(widget->metaObject()->className()));
}

// A widget without an object name of its own (one a Qt widget made) is
// told by the nearest named widget it sits in.
QString describe(const QWidget *widget)
{
    QString out = describeOne(widget);
    if (!widget->objectName().isEmpty())
        return out;
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            return out + QStringLiteral(" in ") + describeOne(w);
    }
    return out;
}

} // namespace

QStringList namelessFocusableWidgets(QWidget *window)
{
    QList<QWidget *> widgets{window};
    widgets += window->findChildren<QWidget *>();
    QStringList nameless;
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
            continue;
        if (widget != window && widget->isWindow())
            continue; // a window of its own (a menu, a pop-up) is walked on its own
        if (hiddenByDesign(widget, window))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            nameless << describe(widget);
    }
    return nameless;
}

} // namespace quillon
