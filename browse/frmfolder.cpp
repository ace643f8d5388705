// SPDX-License-Identifier: Apache-2.0
// The folder picker window and its OK/Cancel rules.
#include "browse/frmfolder.h"

#include "browse/keyedtree.h"
#include "browse/nodeselection.h"
#include "platform/prompter.h"
#include "ui/nodekinds.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

// Lets the user pick one folder from a modal tree and keeps the answer as text in two hidden
// labels, which still hold it after the window has closed. OK copies the selected node's key and
// tag into them and accepts; Cancel, Esc and the close box empty them first. After a refused
// choice the picker stays open.
frmFolder::frmFolder(QWidget *parent)
    : QDialog(parent),
      m_treOutl(new KeyedTree(this)),
      m_cmdOK(new QPushButton(tr("OK"), this)),
      m_cmdCancel(new QPushButton(tr("Cancel"), this)),
      m_lblEntryID(new QLabel(this)),
      m_lblStoreID(new QLabel(this))
{
    setObjectName(QStringLiteral("frmFolder"));
    m_treOutl->setObjectName(QStringLiteral("treOutl"));
    m_treOutl->setAccessibleName(tr("Target folder tree"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_lblEntryID->setObjectName(QStringLiteral("lblEntryID"));
    m_lblStoreID->setObjectName(QStringLiteral("lblStoreID"));
    m_lblEntryID->hide();
    m_lblStoreID->hide();
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    // Cancel must not take over the default button's role when it gets the focus.
    m_cmdCancel->setAutoDefault(false);
    setModal(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_treOutl);
    layout->addLayout(buttons);
    resize(360, 420);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmFolder::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmFolder::cmdCancel_Click);
    // No node of the picker's tree is ever deleted.
    connect(m_treOutl, &KeyedTree::beforeNodeDelete, this,
            [](const QString &, bool *cancel) { *cancel = true; });
}

QString frmFolder::entryID() const
{
    return m_lblEntryID->text();
}

QString frmFolder::storeID() const
{
    return m_lblStoreID->text();
}

void frmFolder::clearResult()
{
    m_lblEntryID->clear();
    m_lblStoreID->clear();
}

void frmFolder::cmdOK_Click()
{
    const QString key = m_treOutl->selectedKey();
    // With no selection or the root selected there is no folder to return, so an earlier result is
    // wiped and the window stays open.
    if (key.isEmpty() || key == kRootKey) {
        clearResult();
        return;
    }
    // The picture index doubles as the access state. It is tested before the labels are written,
    // so a refused folder never becomes the result.
    if (m_treOutl->image(key) == node::FolderNoRights) {
        prompter().inform(kNoPermissionsInFolder, PromptIcon::Information);
        return;
    }
    m_lblEntryID->setText(key);
    m_lblStoreID->setText(m_treOutl->tag(key));
    accept();
}

void frmFolder::cmdCancel_Click()
{
    clearResult();
    // The base class is named on purpose: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

void frmFolder::reject()
{
    // Esc and the window's close box are the cancel button too.
    cmdCancel_Click();
}

void frmFolder::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quillon
