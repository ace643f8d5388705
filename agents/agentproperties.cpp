// SPDX-License-Identifier: Apache-2.0
// Opening frmProperties for an agent, and OK's saving. While the dialog is
// filled, a step that fails leaves its field as it was; only a binding that
// cannot be found is reported. OK's saving stops at the first error and
// reports it; what was saved before it stays saved.
#include "agents/agentproperties.h"

#include "agents/bindinglookup.h"
#include "agents/frmproperties.h"
#include "agents/installtab.h"
#include "agents/schedulerecord.h"
#include "agents/scriptsource.h"
#include "agents/installer.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/attempt.h"
#include "platform/generaldate.h"
#include "platform/mapierror.h"
#include "platform/prompter.h"
#include "platform/store/proptags.h"
#include "ui/appglobals.h"
#include "ui/errortext.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

namespace {

// The name of the handler of class `classId` among the handlers of the
// bound folder's host; empty when the host has none of that class.
QString handlerName(const QList<EventHost> &hosts, const QString &hostName, const QString &classId)
{
    // The first host with the wanted name settles the answer. A class it lacks is not looked for
    // in later hosts.
    for (const EventHost &host : hosts) {
        if (host.HostName != hostName)
            continue;
        for (const EventHandler &handler : host.Handlers)
            if (handler.ClassID == classId)
                return handler.Name;
        return {};
    }
    return {};
}

// Copies field by field, so if a read throws halfway, the fields before it already hold the
// binding's values and the rest keep what the record had.
void copySchedule(const Schedule &from, ScheduleSpec &to)
{
    to.intInterval = from.interval();
    to.dtStartTime = valueFromDateTime(from.StartTime());
    to.dtEndTime = valueFromDateTime(from.EndTime());
    to.intDayMask = from.Days();
    to.dtAt = valueFromDateTime(from.At());
    to.intScheduleType = from.Type();
}

// A missing permission gets its own text and title, while other errors are shown with their number
// and description.
void reportSaveError(qint32 number, const QString &description)
{
    if (number == err::PermissionDenied)
        prompter().inform(kPermissionDeniedText, PromptIcon::Critical, kPermissionDeniedTitle);
    else
        prompter().inform(errorInfoText(number, description), PromptIcon::Information);
}

} // namespace

AgentProperties::AgentProperties(MainView &view, AppGlobals &globals, Browser &browser)
    : m_view(view), m_globals(globals), m_browser(browser)
{
}

void AgentProperties::mnuFileAgentProperties_Click()
{
    KeyedTree *tree = m_view.tree();
    if (!tree || tree->count() == 0 || !node::isAgent(tree->image(tree->selectedKey())))
        return;
    // The agent's schedule is this opening's own: what the dialog shows and
    // edits never reaches the installation tab's schedule, nor the other way.
    ScheduleSpec schedule;
    frmProperties dialog(schedule, m_view.window());
    bool found = false;
    fillFromSelectedAgent(dialog, &found);
    if (found)
        run(dialog);
}

void AgentProperties::fillFromSelectedAgent(frmProperties &dialog, bool *found)
{
    WaitCursor wait(m_view);
    wait.on();
    const SelectionState &selection = m_view.selection();
    Message message;
    QList<EventHost> hosts;
    Folder folder;
    BoundFolder bound;
    Binding binding;
    attempt([&] {
        message = m_globals.gSession->GetMessage(selection.strEntryID, selection.strStoreID);
    });
    attempt([&] { hosts = m_globals.gEvents->EventHosts(); });
    // An agent deleted meanwhile has no message to take its folder from.
    if (!message.isNull())
        attempt([&] { folder = m_globals.gSession->GetFolder(message.FolderID(), message.StoreID()); });
    attempt([&] { bound = m_globals.gEvents->OpenBoundFolder(folder, true); });
    attempt([&] { binding = findBinding(bound.bindings(), selection.strEntryID); });
    if (binding.isNull()) {
        wait.off();
        prompter().inform(kCantOpenProperties + QLatin1Char('\r') + kBindingNotFound,
                          PromptIcon::Critical);
        return;
    }
    *found = true;

    QString hostName;
    attempt([&] { hostName = bound.HostName(); });
    QString handler;
    attempt([&] { handler = handlerName(hosts, hostName, binding.HandlerClassID()); });
    attempt([&] { dialog.setEventMask(binding.EventMask()); });
    dialog.cmdSchedule()->setEnabled(dialog.chkScheduled()->isChecked());
    attempt([&] { dialog.txtAgentName()->setText(message.Subject()); });
    attempt([&] { dialog.chkActive()->setChecked(binding.Active()); });

    AgentLabels facts;
    attempt([&] { facts.created = longDateText(message.TimeCreated()); });
    attempt([&] { facts.modified = longDateText(message.TimeLastModified()); });
    attempt([&] {
        facts.createdBy = message.fields().Item(PR_CREATOR_NAME).Value().toString();
    });
    attempt([&] {
        facts.modifiedBy = message.fields().Item(PR_LAST_MODIFIER_NAME).Value().toString();
    });
    facts.server = hostName;
    facts.handler = handler;
    dialog.setFacts(facts);

    // After the event boxes: checking chkScheduled has reset the record.
    if (!dialog.chkScheduled()->isChecked())
        dialog.schedule() = defaultSchedule();
    else
        attempt([&] { copySchedule(binding.schedule(), dialog.schedule()); });
    dialog.scheduleFilled();

    dialog.txtAgentName()->selectAll();
}

void AgentProperties::showNewAgent(const ScriptSource &script)
{
    ScheduleSpec schedule;
    frmProperties dialog(schedule, m_view.window());
    dialog.blnNew = true;
    dialog.chkActive()->setChecked(true);
    dialog.cmdSchedule()->setEnabled(false);
    dialog.txtAgentName()->setText(kDefaultScriptName);
    m_script = script;
    run(dialog);
}

void AgentProperties::run(frmProperties &dialog)
{
    // Filling the dialog can set this flag through chkScheduled, so it is cleared last. A new
    // agent is still saved when its name is left alone: its event boxes start unchecked, so OK
    // needs either a changed box or a Yes to the question about no events, and both set the flag
    // again.
    dialog.blnDirty = false;
    dialog.setSaveHandler([this](frmProperties &d) { save(d); });
    dialog.exec();
}

void AgentProperties::save(frmProperties &dialog)
{
    const bool isNew = dialog.blnNew;
    const QString name = dialog.txtAgentName()->text();
    KeyedTree *tree = m_view.tree();
    const QString key = tree ? tree->selectedKey() : QString();
    const QString tag = tree ? tree->tag(key) : QString();
    const int kind = tree ? tree->image(key) : 0;

    WaitCursor wait(m_view);
    try {
        Message message;
        if (!isNew)
            message = m_globals.gSession->GetMessage(key, tag);
        wait.on();
        m_view.StatBar(kSavingChangesTo + name, true);

        const Folder folder = isNew
            ? m_globals.gSession->GetFolder(key, tag)
            : m_globals.gSession->GetFolder(message.FolderID(), message.StoreID());
        BoundFolder bound = m_globals.gEvents->OpenBoundFolder(folder, true);
        Bindings bindings = bound.bindings();
        Binding binding;
        if (!isNew && bindings.Count() >= 1)
            binding = findBinding(bindings, key);
        if (binding.isNull())
            binding = bindings.Add();

        if (dialog.chkScheduled()->isChecked()) {
            Schedule schedule = binding.schedule();
            writeSchedule(dialog.schedule(), schedule);
        }
        binding.SetName(name);
        binding.SetEventMask(dialog.eventMask());
        if (isNew || kind == node::ScriptAgent)
            binding.SetHandlerClassID(kScriptHandlerClassId);
        else if (kind == node::RoutingAgent)
            binding.SetHandlerClassID(kRoutingHandlerClassId);
        binding.SetActive(dialog.chkActive()->isChecked());
        binding.SaveChanges();

        if (isNew) {
            Message created = m_globals.gSession->GetMessage(binding.EntryID(), {});
            writeScriptInto(created, m_script);
            created.SetSubject(name);
            created.Update();
            binding.SaveCustomChanges(created);
        }
        bound.SaveChanges();
        if (dialog.blnName || isNew)
            m_browser.RefreshFolders();
    } catch (const MapiError &error) {
        wait.off();
        reportSaveError(error.number(), error.description());
    } catch (const std::exception &error) {
        wait.off();
        reportSaveError(err::CallFailed, QString::fromLocal8Bit(error.what()));
    }
    dialog.blnNew = false;
    m_view.StatBar({});
}

} // namespace quillon
