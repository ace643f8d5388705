// SPDX-License-Identifier: Apache-2.0
// Spin buttons: two arrow buttons stacked, as tall as the box beside them.
#include "agents/spinbuttons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

// Builds two stacked arrow buttons and reports each click as a step up or down. Clicks go through
// stepUp and stepDown to the stepped signal; the range set here does not limit them. While a
// button is held, auto-repeat sends further clicks, and so further steps.
SpinButtons::SpinButtons(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was, for instance in the box being
        // edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        button->setIconSize(QSize(6, 6));
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_up, &QToolButton::clicked, this, &SpinButtons::stepUp);
    connect(m_down, &QToolButton::clicked, this, &SpinButtons::stepDown);
}

void SpinButtons::setRange(int minimum, int maximum, int increment)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_increment = increment;
}

} // namespace quillon
