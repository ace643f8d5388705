// SPDX-License-Identifier: Apache-2.0
// Drives the program's own modal windows from a test. A step queued before
// the command that calls exec() waits for the modal window to appear, then
// acts on it (sets fields, presses OK or Cancel) from inside its event loop.
// Steps run in the order queued, each on a modal window other than the one
// the step before it handled (or the same one shown anew).
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace quillon {

struct ModalStep
{
    bool ran = false;
    bool timedOut = false;
    QString windowName; // objectName of the window acted on
};

class ModalDriver
{
public:
    // Fails the running test when no modal window appears within
    // `timeoutMs` of the step's turn; the steps after it are dropped.
    static std::shared_ptr<const ModalStep> whenModal(std::function<void(QWidget *)> act,
                                                      int timeoutMs = 5000);
    // Steps still waiting.
    static int pending();
    // Drops the waiting steps; for a test's cleanup().
    static void clear();

    // Presses the button whose objectName or text (without '&') is `name`,
    // among the children of `window`; fails the test when there is none.
    static bool clickButton(QWidget *window, const QString &name);
    // accept() / reject() for a QDialog, close() for any other window.
    static void accept(QWidget *window);
    static void reject(QWidget *window);
};

} // namespace quillon
