// SPDX-License-Identifier: Apache-2.0
#include "dialogs/frmabout.h"

#include "dialogs/sysinfo.h"
#include "ui/appglobals.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Builds the box from fixed texts and four selectable labels, which are themselves the storage:
// setValues writes them and values reads them back. ShowAbout ties it together by reading the
// values, handing over the program for System Info and running the dialog until it closes.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(kAboutCaption);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    // The owner's icon is preferred, then the application's when there is no owner; a null icon
    // from either falls back to the style's information picture, so the label is not left blank.
    QIcon programIcon = owner ? owner->windowIcon() : QApplication::windowIcon();
    if (programIcon.isNull())
        programIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(programIcon.pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto *title = new QLabel(kAboutTitle, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    // Scales whatever font the label has, so the title follows the user's setting: 10 points
    // become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    title->setFont(big);

    m_lblVersion = valueLabel("lblVersion", this);
    m_lblProfileName = valueLabel("lblProfileName", this);
    m_lblCdoVersion = valueLabel("lblCdoVersion", this);
    m_lblOutlookVersion = valueLabel("lblOutlookVersion", this);
    auto *facts = new QFormLayout;
    facts->addRow(QStringLiteral("Version:"), m_lblVersion);
    facts->addRow(QStringLiteral("Profile Name:"), m_lblProfileName);
    facts->addRow(QStringLiteral("CDO Version:"), m_lblCdoVersion);
    facts->addRow(QStringLiteral("Outlook Version:"), m_lblOutlookVersion);

    auto *license = new QLabel(kAboutLicense, this);
    license->setObjectName(QStringLiteral("lblLicense"));
    license->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *text = new QVBoxLayout;
    text->addWidget(title);
    text->addSpacing(8);
    text->addLayout(facts);
    text->addSpacing(8);
    text->addWidget(license);
    text->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text, 1);

    // OK is the default and the cancel button: Enter and Esc both close.
    auto *buttons = new QDialogButtonBox(this);
    auto *cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *cmdSysInfo =
        buttons->addButton(QStringLiteral("&System Info..."), QDialogButtonBox::ActionRole);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Push buttons in a dialog are auto-default, and one with the focus would take Enter from OK.
    // Turning it off keeps Enter with OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The program is looked up at the click and not when connecting, so setSysInfoProgram may be
    // called after construction. The action role does not close the box.
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(m_sysInfoProgram); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    // Ties the window to its size hint: it grows when setValues brings longer texts, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::setValues(const AboutValues &values)
{
    m_lblVersion->setText(values.version);
    m_lblProfileName->setText(values.profileName);
    m_lblCdoVersion->setText(values.cdoVersion);
    m_lblOutlookVersion->setText(values.outlookVersion);
}

AboutValues frmAbout::values() const
{
    // The order must follow the members of AboutValues; all four are strings, so a swap would
    // compile unnoticed.
    return {m_lblVersion->text(), m_lblProfileName->text(), m_lblCdoVersion->text(),
            m_lblOutlookVersion->text()};
}

void ShowAbout(QWidget *owner, const AppGlobals &globals)
{
    frmAbout about(owner);
    // Both setters come before exec, which does not return until the box is closed.
    about.setValues(readAboutValues(globals));
    about.setSysInfoProgram(globals.sysInfoProgram);
    about.exec();
}

} // namespace quillon
