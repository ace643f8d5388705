// SPDX-License-Identifier: Apache-2.0
// Lays out the compose window and hands its content to the send handler.
#include "platform/outlook/composewindow.h"

#include "platform/outlook/outlookstate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QString kTitle = QStringLiteral("Untitled - Message");
const QString kTitleSuffix = QStringLiteral(" - Message");
const QString kToCaption = QStringLiteral("&To:");
// Alt+S belongs to Send, so the subject takes Alt+U.
const QString kSubjectCaption = QStringLiteral("S&ubject:");
const QString kAttachmentsCaption = QStringLiteral("Attachments:");
// What a screen reader calls the two panes no label names as it names the
// boxes of the form.
const QString kAttachmentsName = QStringLiteral("Attachments");
const QString kBodyName = QStringLiteral("Message");
const QString kSendCaption = QStringLiteral("&Send");
const QString kCloseCaption = QStringLiteral("&Close");

} // namespace

ComposeWindow::ComposeWindow(QWidget *parent)
    : QDialog(parent)
    , m_to(new QLineEdit(this))
    , m_subject(new QLineEdit(this))
    , m_body(new QPlainTextEdit(this))
    , m_attachments(new QListWidget(this))
{
    setObjectName(kComposeWindowName);
    setWindowTitle(kTitle);
    m_to->setObjectName(QStringLiteral("txtTo"));
    m_subject->setObjectName(QStringLiteral("txtSubject"));
    m_body->setObjectName(QStringLiteral("txtBody"));
    m_attachments->setObjectName(QStringLiteral("lstAttachments"));
    m_attachments->setAccessibleName(kAttachmentsName);
    m_body->setAccessibleName(kBodyName);
    m_attachments->setMaximumHeight(80);

    connect(m_subject, &QLineEdit::textChanged, this, [this](const QString &subject) {
        setWindowTitle(subject.isEmpty() ? kTitle : subject + kTitleSuffix);
    });

    auto *send = new QPushButton(kSendCaption, this);
    send->setObjectName(QStringLiteral("cmdSend"));
    send->setAutoDefault(false);
    connect(send, &QPushButton::clicked, this, &ComposeWindow::send);
    auto *close = new QPushButton(kCloseCaption, this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(kToCaption, m_to);
    form->addRow(kSubjectCaption, m_subject);
    form->addRow(kAttachmentsCaption, m_attachments);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(form);
    layout->addWidget(m_body, 1);
    // Tab follows the boxes as they stand on screen; the body keeps Tab for
    // itself, so Send and Close are reached by Alt+S and Alt+C.
    setTabOrder(m_to, m_subject);
    setTabOrder(m_subject, m_attachments);
    setTabOrder(m_attachments, m_body);
    setTabOrder(m_body, send);
    setTabOrder(send, close);
    resize(600, 450);
}

void ComposeWindow::setContent(const MailContent &mail)
{
    m_to->setText(mail.to);
    m_subject->setText(mail.subject);
    m_body->setPlainText(mail.body);
    m_files = mail.attachments;
    m_attachments->clear();
    for (const MailAttachment &file : m_files)
        m_attachments->addItem(file.displayName);
}

MailContent ComposeWindow::content() const
{
    return {m_to->text(), m_subject->text(), m_body->toPlainText(), m_files};
}

void ComposeWindow::send()
{
    if (m_send && m_send(content()))
        accept();
}

} // namespace quillon
