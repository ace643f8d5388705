// SPDX-License-Identifier: Apache-2.0
// The mail client's application object, its explorer and the one command-bar
// control the program uses.
#include "platform/outlook/outlook.h"

#include "platform/faults.h"
#include "platform/outlook/folderpropertiesdialog.h"
#include "platform/outlook/folderwindow.h"
#include "platform/outlook/outlookstate.h"

namespace quillon {

namespace {

// Ties the client together around one OutlookState, which the application creates and shares with
// its namespace, mail items and folders; a log-on through the namespace is therefore what lets
// CreateItem succeed. The properties dialog is reached in steps: ActiveExplorer picks a folder
// window, FindControl copies its folder into a control, and Execute reads and shows that folder.
constexpr int kFolderPropertiesControl = 2502;
constexpr int kMailItem = 0;
const QString kNamespaceType = QStringLiteral("MAPI");

} // namespace

OutlookApplication::OutlookApplication()
    : m_state(std::make_shared<OutlookState>())
{
    // Logon writes the session into this state, so the namespace must have it before GetNamespace
    // hands it out.
    m_ns.m_state = m_state;
}

OutlookApplication::~OutlookApplication()
{
    // Has to be explicit: mail items, folders and send handlers may still hold the state, so it
    // need not die with the application.
    m_state->closeWindows();
}

std::unique_ptr<OutlookApplication> OutlookApplication::create()
{
    Faults::check(QStringLiteral("Outlook.Application.Create"));
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<OutlookApplication>(new OutlookApplication);
}

OutlookNamespace *OutlookApplication::GetNamespace(const QString &type)
{
    if (type != kNamespaceType)
        throw MapiError(err::InvalidParameter, kMailClientSource,
                        QStringLiteral("The mail client has no namespace \"%1\"; it knows \"%2\" only.")
                            .arg(type, kNamespaceType));
    // Points to a member: the application keeps ownership, and the pointer is valid only as long
    // as it lives.
    return &m_ns;
}

QString OutlookApplication::Version() const
{
    return QStringLiteral("%1.%2.%3")
        .arg(QUILLON_VERSION_MAJOR)
        .arg(QUILLON_VERSION_MINOR)
        .arg(QUILLON_VERSION_PATCH);
}

OutlookExplorer OutlookApplication::ActiveExplorer() const
{
    m_state->forgetClosedWindows();
    // The window shown last is at the end, so the search runs backwards. Compose windows are in
    // the same list and fail the cast: with Inbox, Sales and a compose window, in that order, the
    // result is Sales.
    for (auto it = m_state->windows.crbegin(); it != m_state->windows.crend(); ++it) {
        if (auto *window = qobject_cast<FolderWindow *>(it->data())) {
            OutlookExplorer explorer;
            explorer.m_folder = OutlookFolder(m_state, window->entryId(), window->storeId());
            return explorer;
        }
    }
    throw MapiError(err::NotFound, kMailClientSource,
                    QStringLiteral("No folder window is open, so there is no active explorer."));
}

MailItem OutlookApplication::CreateItem(int kind)
{
    if (kind != kMailItem)
        throw MapiError(err::InvalidParameter, kMailClientSource,
                        QStringLiteral("The mail client creates mail items (kind 0) only, not kind %1.")
                            .arg(kind));
    m_state->store(); // throws before log-on
    MailItem item;
    item.m_state = m_state;
    return item;
}

OutlookControl OutlookExplorer::FindControl(int id) const
{
    if (id != kFolderPropertiesControl)
        throw MapiError(err::NotFound, kMailClientSource,
                        QStringLiteral("The explorer has no control with ID %1.").arg(id));
    OutlookControl control;
    control.m_id = id;
    // The control keeps this folder even if another window becomes active before Execute.
    control.m_folder = m_folder;
    return control;
}

void OutlookControl::Execute()
{
    // A default-made control has ID 0 and a null folder, and is refused here.
    if (m_id != kFolderPropertiesControl || m_folder.isNull())
        throw MapiError(err::CallFailed, kMailClientSource,
                        QStringLiteral("This control has no folder to act on."));
    // Everything is read before the dialog exists, so a folder that is gone throws without a
    // window appearing.
    const FolderProperties properties = readFolderProperties(m_folder, m_folder.storeFolder());
    FolderPropertiesDialog dialog;
    dialog.setProperties(properties);
    dialog.exec();
}

} // namespace quillon
