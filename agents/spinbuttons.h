// SPDX-License-Identifier: Apache-2.0
// A pair of spin buttons beside a box, as the schedule dialog's boxes have
// them: up and down, repeating while held. They keep no value of their own;
// the box's owner decides what a step does, so a box can be typed into and
// still be stepped from what it shows. Range and step are kept for the
// owner to apply and for anyone to read back.
#pragma once

#include <QWidget>

class QToolButton;

namespace quillon {

class SpinButtons : public QWidget
{
    Q_OBJECT
public:
    explicit SpinButtons(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum, int increment);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int increment() const { return m_increment; }

    // What a click on either button does.
    void stepUp() { Q_EMIT stepped(true); }
    void stepDown() { Q_EMIT stepped(false); }

Q_SIGNALS:
    void stepped(bool up);

private:
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_increment = 1;
};

} // namespace quillon
