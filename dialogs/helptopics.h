// SPDX-License-Identifier: Apache-2.0
// Which help topic F1 opens where: a window, or one control of a window,
// and the identifier the manual gives that topic. A control's row wins over
// its window's; a window without a row opens the help at its contents.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace quillon {

struct HelpTopic
{
    QString window;  // objectName of the top-level window
    QString control; // objectName of a control in it; empty for the window
    QString topic;   // the manual's identifier of the topic
};

const QList<HelpTopic> &helpTopics();

// The topic for a widget: the first row for it or one of its parents up to
// its window, else its window's row; empty when there is none.
QString helpTopicFor(const QWidget *widget);

} // namespace quillon
