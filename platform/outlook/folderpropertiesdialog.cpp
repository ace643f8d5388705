// SPDX-License-Identifier: Apache-2.0
// Lays out the folder properties as caption and value pairs.
#include "platform/outlook/folderpropertiesdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Lays out one folder's properties as a modal form and fills it from a finished FolderProperties.
// The constructor builds the rows around empty value labels, and setProperties writes the title
// and the values, so it has to run before the dialog is shown. Nothing here reads the store.
const QString kTitleSuffix = QStringLiteral(" Properties");
const QString kNameCaption = QStringLiteral("Name:");
const QString kPathCaption = QStringLiteral("Folder:");
const QString kItemsCaption = QStringLiteral("Items:");
const QString kRightsCaption = QStringLiteral("Your rights:");
const QString kAgentsCaption = QStringLiteral("Agents:");

// The object name gives each label a fixed handle that doesn't depend on the visible caption.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // QLabel guesses the format by default, so a folder named "<b>Sales</b>" would show as bold
    // text without its tags.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

FolderPropertiesDialog::FolderPropertiesDialog(QWidget *parent)
    : QDialog(parent)
    , m_name(valueLabel("lblName", this))
    , m_path(valueLabel("lblPath", this))
    , m_items(valueLabel("lblItemCount", this))
    , m_rights(valueLabel("lblRights", this))
    , m_agents(valueLabel("lblAgents", this))
{
    setObjectName(kFolderPropertiesName);
    setModal(true);

    auto *form = new QFormLayout;
    form->addRow(kNameCaption, m_name);
    form->addRow(kPathCaption, m_path);
    form->addRow(kItemsCaption, m_items);
    form->addRow(kRightsCaption, m_rights);
    form->addRow(kAgentsCaption, m_agents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Overwrites every value, so a second call leaves nothing of the previous folder. The rights go
// through rightsText: 3 has bits 0x01 and 0x02 set and shows as "Modify items, read items (3)",
// while nullopt shows as "Unknown".
void FolderPropertiesDialog::setProperties(const FolderProperties &properties)
{
    setWindowTitle(properties.name + kTitleSuffix);
    m_name->setText(properties.name);
    m_path->setText(properties.path);
    m_items->setText(QString::number(properties.itemCount));
    m_rights->setText(rightsText(properties.rights));
    m_agents->setText(QString::number(properties.agentCount));
}

} // namespace quillon
