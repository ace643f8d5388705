// SPDX-License-Identifier: Apache-2.0
// The process-instance list's rules.
#include "routing/processinstancesview.h"

#include "platform/store/folder.h"
#include "platform/generaldate.h"
#include "platform/routing/processinstance.h"
#include "platform/store/session.h"

namespace quillon {

namespace {

const QString kRuiPart = QStringLiteral(" - RUI ");
const QString kCurrentRowPart = QStringLiteral(" - Current Row ");

QString cell(const QStringList &cells, int column)
{
    return column < cells.size() ? cells.at(column) : QString();
}

QString senderName(const Message &message)
{
    try {
        return message.fields().Item(PR_SENDER_NAME).Value().toString();
    } catch (...) {
        return {};
    }
}

} // namespace

QList<GridColumn> processInstanceColumns()
{
    return {{QStringLiteral("Subject"), 4657}, {QStringLiteral("From"), 3200},
            {QStringLiteral("Received"), 2921}, {QStringLiteral("RUI"), 1080},
            {QStringLiteral("Status"), 1693},   {QStringLiteral("Current Row"), 2159},
            {QStringLiteral("EntryID"), 0},     {QStringLiteral("StoreID"), 0}};
}

QString processInstanceLine(const Message &message, ProcessInstance &instance, const QLocale &locale)
{
    instance.AttachMessage(message);
    instance.Open();
    const QDateTime received = message.TimeReceived();
    QStringList fields{message.Subject(), senderName(message),
                       received.isValid() ? generalDateText(received, locale) : QString()};
    if (instance.isOpen())
        fields << QString::number(instance.RUI()) << instance.Status()
               << QString::number(instance.CurrentRow());
    else
        fields << QString() << QString() << QString();
    fields << message.ID() << message.StoreID();
    return gridLine(fields);
}

std::optional<QStringList> processInstanceLines(const Session &session, const QString &folderId,
                                                const QString &folderStoreId,
                                                const std::function<void(bool)> &busy)
{
    Messages messages;
    int count = 0;
    try {
        const Folder folder = session.GetFolder(folderId, folderStoreId);
        messages = folder.messages();
        count = messages.Count();
    } catch (...) {
        count = 0;
    }
    if (count == 0)
        return std::nullopt;
    if (busy)
        busy(true);
    QStringList lines;
    try {
        messages.Sort(PR_MESSAGE_DELIVERY_TIME, true);
        lines.reserve(messages.Count());
        ProcessInstance instance; // one object for the whole listing
        const QLocale locale = QLocale::system();
        for (const Message m : messages)
            lines << processInstanceLine(m, instance, locale);
    } catch (...) {
        // The folder changed under the walk: list what was read.
    }
    if (busy)
        busy(false);
    return lines;
}

QString mapCaptionForRow(const QStringList &cells)
{
    return shortMapCaptionForRow(cells) + kCurrentRowPart + cell(cells, procinst::CurrentRow);
}

QString shortMapCaptionForRow(const QStringList &cells)
{
    return cell(cells, procinst::Subject) + kRuiPart + cell(cells, procinst::Rui);
}

} // namespace quillon
