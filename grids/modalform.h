// SPDX-License-Identifier: Apache-2.0
// One of the program's modal windows: it exists once, is loaded when first
// used (a window may be filled before it is shown), is shown modally over
// the window that opened it, and is unloaded when it closes, so that the
// next use starts afresh. Shown with exec(), so tests drive it with the
// modal driver.
#pragma once

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace quillon {

class ModalForm
{
public:
    using Factory = std::function<QDialog *(QWidget *opener)>;
    using Reader = std::function<void(QDialog *)>;

    explicit ModalForm(Factory factory);
    ~ModalForm();
    ModalForm(const ModalForm &) = delete;
    ModalForm &operator=(const ModalForm &) = delete;

    // The window, created over `opener` on first use; the same one until it
    // is unloaded.
    QDialog *load(QWidget *opener);
    bool isLoaded() const { return !m_window.isNull(); }
    template<typename Window>
    Window *window() const { return qobject_cast<Window *>(m_window.data()); }

    // Loads the window if needed, shows it modally over `opener` and
    // unloads it when it closes. `beforeUnload` reads what the window holds
    // once it is closed and before it goes. The dialog's result code.
    int showModal(QWidget *opener, const Reader &beforeUnload = {});
    void unload();

private:
    Factory m_factory;
    QPointer<QDialog> m_window;
};

} // namespace quillon
