// SPDX-License-Identifier: Apache-2.0
// The mail client's modal properties dialog of one folder.
#pragma once

#include "platform/outlook/folderproperties.h"

#include <QDialog>

class QLabel;

namespace quillon {

inline const QString kFolderPropertiesName = QStringLiteral("OutlookFolderProperties");

class FolderPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FolderPropertiesDialog(QWidget *parent = nullptr);

    void setProperties(const FolderProperties &properties);

private:
    QLabel *m_name;
    QLabel *m_path;
    QLabel *m_items;
    QLabel *m_rights;
    QLabel *m_agents;
};

} // namespace quillon
