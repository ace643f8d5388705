// SPDX-License-Identifier: Apache-2.0
// ModalDriver: one polling timer works through the queue. The action itself
// runs from a separate zero-delay timer, so that when it opens a further
// modal window (and so blocks in that window's exec()) the polling timer can
// still fire and serve the next step.
#include "tests/testlib/modaldriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>

namespace quillon {

namespace {

// Lets a test act on modal windows while the code that opened them is blocked in exec(). whenModal
// queues a step and starts the timer; each poll looks at the active modal window, pairs it with
// the front step and hands the action to a zero-delay shot, or fails the test once the step's time
// is up. Queue, timer and last window handled live in one static DriverState, so steps left by one
// test would reach the next unless clear() runs between them.
struct QueuedStep
{
    std::function<void(QWidget *)> act;
    int timeoutMs;
    // Shared with the pointer whenModal returned, so the caller can still read the outcome after
    // the step has left the queue.
    std::shared_ptr<ModalStep> state;
};

// Notes when the window the last step acted on is hidden, so that the same
// window shown again right away (a second exec()) counts as a new turn even
// if no poll saw it hidden.
class HideWatcher : public QObject
{
public:
    bool hidden = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            hidden = true;
        return QObject::eventFilter(watched, event);
    }
};

struct DriverState
{
    std::deque<QueuedStep> queue;
    QPointer<QTimer> timer;
    // Measures the front step's wait from the first poll that finds it in front, not from when it
    // was queued, so time spent on earlier steps does not count.
    QElapsedTimer sinceTurn;
    bool turnStarted = false;
    QPointer<QWidget> previous; // the window the last step acted on
    HideWatcher watcher;
};

DriverState &state()
{
    static DriverState s;
    return s;
}

// Takes the filter off as well, otherwise a later hide of the old window would be noted as a hide
// of the current one.
void forgetPrevious()
{
    DriverState &s = state();
    if (s.previous)
        s.previous->removeEventFilter(&s.watcher);
    s.previous.clear();
    s.watcher.hidden = false;
}

// Runs from within the timer's own timeout signal when poll calls it, hence deleteLater. The
// pointer is cleared at once so that whenModal can start a new timer before the old one is gone.
void stopTimer()
{
    DriverState &s = state();
    if (s.timer) {
        s.timer->stop();
        s.timer->deleteLater();
    }
    s.timer.clear();
}

void poll()
{
    DriverState &s = state();
    if (s.queue.empty()) {
        stopTimer();
        return;
    }
    if (!s.turnStarted) {
        s.sinceTurn.start();
        s.turnStarted = true;
    }

    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !modal->isVisible())
        modal = nullptr;
    // Makes a window eligible again once another one, or none, has taken its place or it was
    // hidden in between. If step 1 on A opens B, step 2 gets B, and after B closes step 3 may act
    // on A.
    if (s.previous && (modal != s.previous || s.watcher.hidden))
        forgetPrevious();

    if (modal && modal != s.previous) {
        QueuedStep step = std::move(s.queue.front());
        s.queue.pop_front();
        s.turnStarted = false;
        s.previous = modal;
        s.watcher.hidden = false;
        modal->installEventFilter(&s.watcher);
        step.state->windowName = modal->objectName();
        QPointer<QWidget> target(modal);
        // The step is captured by value because its queue entry is already gone, and the QPointer
        // covers a window destroyed before the shot fires.
        QTimer::singleShot(0, qApp, [step, target] {
            step.state->ran = true;
            if (target)
                step.act(target);
        });
        return;
    }

    if (s.sinceTurn.elapsed() > s.queue.front().timeoutMs) {
        // Built before the queue is cleared, since it reads from it. The count includes the step
        // that timed out: with three queued, it says 3.
        const QString what =
            QStringLiteral("no modal window appeared within %1 ms (%2 steps dropped)")
                                 .arg(s.queue.front().timeoutMs)
                                 .arg(s.queue.size());
        s.queue.front().state->timedOut = true;
        s.queue.clear();
        s.turnStarted = false;
        stopTimer();
        qCritical("%s", qPrintable(what));
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    }
}

} // namespace

std::shared_ptr<const ModalStep> ModalDriver::whenModal(std::function<void(QWidget *)> act,
                                                        int timeoutMs)
{
    DriverState &s = state();
    auto stepState = std::make_shared<ModalStep>();
    s.queue.push_back(QueuedStep{std::move(act), timeoutMs, stepState});
    // The timer exists only while there is work: the first poll to find the queue empty stops it,
    // and the next step queued makes a new one.
    if (!s.timer) {
        s.timer = new QTimer(qApp);
        s.timer->setInterval(10);
        QObject::connect(s.timer, &QTimer::timeout, qApp, &poll);
        s.timer->start();
    }
    return stepState;
}

// A step leaves this count when its window is found, shortly before its action runs.
int ModalDriver::pending()
{
    return int(state().queue.size());
}

void ModalDriver::clear()
{
    DriverState &s = state();
    s.queue.clear();
    s.turnStarted = false;
    forgetPrevious();
    stopTimer();
}

bool ModalDriver::clickButton(QWidget *window, const QString &name)
{
    if (window) {
        const auto buttons = window->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            // The text is compared without its access key mark, so "&Save" is found as "Save". The
            // first match is clicked and the search ends there.
            if (button->objectName() == name
                || QString(button->text()).remove(QLatin1Char('&')) == name) {
                button->click();
                return true;
            }
        }
    }
    const QString what = QStringLiteral("no button \"%1\" in window \"%2\"")
                             .arg(name, window ? window->objectName() : QStringLiteral("(none)"));
    qCritical("%s", qPrintable(what));
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    return false;
}

void ModalDriver::accept(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->accept();
    else if (window)
        window->close();
}

void ModalDriver::reject(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else if (window)
        window->close();
}

} // namespace quillon
