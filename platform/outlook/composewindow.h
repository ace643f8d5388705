// SPDX-License-Identifier: Apache-2.0
// The mail client's compose window: To, Subject, the body and the list of
// attachments, with Send and Close. What Send does is handed in, so the
// window only edits a MailContent.
#pragma once

#include "platform/outlook/mailstore.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace quillon {

inline const QString kComposeWindowName = QStringLiteral("OutlookCompose");

class ComposeWindow : public QDialog
{
    Q_OBJECT

public:
    // Returns true when the mail was sent; false keeps the window open.
    using SendHandler = std::function<bool(const MailContent &)>;

    explicit ComposeWindow(QWidget *parent = nullptr);

    void setContent(const MailContent &mail);
    MailContent content() const;
    void setSendHandler(SendHandler handler) { m_send = std::move(handler); }

private:
    void send();

    QLineEdit *m_to;
    QLineEdit *m_subject;
    QPlainTextEdit *m_body;
    QListWidget *m_attachments;
    QList<MailAttachment> m_files;
    SendHandler m_send;
};

} // namespace quillon
