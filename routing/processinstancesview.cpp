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

QString cell(const GridRow &row, int column)
{
    // A row with too few cells gives an empty text instead of an access past the end.
    return column < row.cells.size() ? gridCellText(row.cells.at(column)) : QString();
}

QString senderName(const Message &message)
{
    // A sender name that cannot be read leaves the From cell empty; without the catch, one such
    // message would end the whole listing.
    try {
        return message.fields().Item(PR_SENDER_NAME).Value().toString();
    } catch (...) {
        return {};
    }
}

} // namespace

QList<GridColumn> processInstanceColumns()
{
    // The order has to match the procinst indexes, by which processInstanceRow() fills the cells.
    return {{QStringLiteral("Subject"), 4657}, {QStringLiteral("From"), 3200},
            {QStringLiteral("Received"), 2921}, {QStringLiteral("RUI"), 1080},
            {QStringLiteral("Status"), 1693},   {QStringLiteral("Current Row"), 2159}};
}

GridRow processInstanceRow(const Message &message, ProcessInstance &instance, const QLocale &locale)
{
    // The caller passes one instance for message after message, so it is attached to this one
    // before it is opened.
    instance.AttachMessage(message);
    instance.Open();
    const QDateTime received = message.TimeReceived();
    GridRow row;
    // Sized for all columns at once, so a cell skipped below stays empty and the others keep their
    // places.
    row.cells.resize(procinst::Count);
    row.cells[procinst::Subject] = message.Subject();
    row.cells[procinst::From] = senderName(message);
    if (received.isValid())
        row.cells[procinst::Received] = generalDateText(received, locale);
    // A message whose instance did not open is still listed, with RUI, Status and Current Row
    // blank.
    if (instance.isOpen()) {
        row.cells[procinst::Rui] = QString::number(instance.RUI());
        row.cells[procinst::Status] = instance.Status();
        row.cells[procinst::CurrentRow] = QString::number(instance.CurrentRow());
    }
    row.object = {message.ID(), message.StoreID()};
    return row;
}

std::optional<QList<GridRow>> processInstanceRows(const Session &session, const QString &folderId,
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
        // A folder that cannot be opened or counted is treated like an empty one: the caller gets
        // nullopt for both.
        count = 0;
    }
    if (count == 0)
        return std::nullopt;
    // Switched on only after the early return, and the walk's exceptions are caught below, so it
    // is switched off again on the way out.
    if (busy)
        busy(true);
    QList<GridRow> rows;
    try {
        // Sorted before the walk because the rows take the order in which the messages come.
        messages.Sort(PR_MESSAGE_DELIVERY_TIME, true);
        rows.reserve(messages.Count());
        ProcessInstance instance; // one object for the whole listing
        const QLocale locale = QLocale::system();
        for (const Message m : messages)
            rows << processInstanceRow(m, instance, locale);
    } catch (...) {
        // The folder changed under the walk: list what was read.
    }
    if (busy)
        busy(false);
    return rows;
}

QString mapCaptionForRow(const GridRow &row)
{
    // Extends the short caption, so F11's caption is the beginning of Map's for the same row.
    return shortMapCaptionForRow(row) + kCurrentRowPart + cell(row, procinst::CurrentRow);
}

QString shortMapCaptionForRow(const GridRow &row)
{
    return cell(row, procinst::Subject) + kRuiPart + cell(row, procinst::Rui);
}

} // namespace quillon
