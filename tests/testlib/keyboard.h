// SPDX-License-Identifier: Apache-2.0
// What the keyboard suites share: a window made active with the keyboard
// where it should start, and the wait after a button's access key.
#pragma once

#include <QTest>
#include <QWidget>

namespace quillon {

// Activates `window` and waits for the keyboard to be in `focus`; false
// when either did not happen.
inline bool activeWithFocusIn(QWidget *window, QWidget *focus)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window)
        && QTest::qWaitFor([focus] { return focus->hasFocus(); });
}

// A button's access key shows the button pressed for a moment before it
// clicks (Qt's animateClick); the key's effect is there after this.
inline void waitForAccessKeyClick()
{
    QTest::qWait(300);
}

} // namespace quillon
