// SPDX-License-Identifier: Apache-2.0
// The folder picker frmFolder: a mirror of the main tree without agent
// nodes, filled by the tree build, and OK/Cancel that leave the chosen
// node's key and tag in two hidden labels. It is created with the main
// window, so the tree build always has it, and only hidden between uses.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace quillon {

class KeyedTree;

class frmFolder : public QDialog
{
    Q_OBJECT
public:
    explicit frmFolder(QWidget *parent = nullptr);

    KeyedTree *tree() const { return m_treOutl; }
    // The result: the entry ID and store ID of the node that was current
    // when OK closed the picker; both empty after Cancel.
    QString entryID() const;
    QString storeID() const;
    void clearResult();

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    KeyedTree *m_treOutl;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    QLabel *m_lblEntryID;
    QLabel *m_lblStoreID;
};

} // namespace quillon
