// SPDX-License-Identifier: Apache-2.0
// The modal-window helper.
#include "grids/modalform.h"

#include <QDialog>

namespace quillon {

ModalForm::ModalForm(Factory factory) : m_factory(std::move(factory)) {}

ModalForm::~ModalForm()
{
    unload();
}

QDialog *ModalForm::load(QWidget *opener)
{
    if (!m_window && m_factory)
        m_window = m_factory(opener);
    return m_window;
}

int ModalForm::showModal(QWidget *opener, const Reader &beforeUnload)
{
    QDialog *window = load(opener);
    if (!window)
        return QDialog::Rejected;
    // A window loaded before its opener was known still opens over it.
    if (opener && window->parentWidget() != opener)
        window->setParent(opener, window->windowFlags());
    const int result = window->exec();
    if (m_window && beforeUnload)
        beforeUnload(m_window);
    unload();
    return result;
}

void ModalForm::unload()
{
    delete m_window.data();
    m_window.clear();
}

} // namespace quillon

