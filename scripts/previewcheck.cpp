// SPDX-License-Identifier: Apache-2.0
// The preview's script check.
#include "scripts/previewcheck.h"

#include "agents/bindinglookup.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/prompter.h"
#include "platform/store/proptags.h"
#include "textedit/scriptchecking.h"
#include "ui/appglobals.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QShortcut>

namespace quillon {

namespace {

// Ties the script check to the preview pane. install() creates the checker, its status panel and
// the key, and from then on each selection in the browser switches the check on or off and gives
// it the event mask that fits the agent. A save takes a separate path: scriptStored() checks the
// stored text itself, without the pane's checker, and reports errors only.
QString errorCount(int errors)
{
    return findingsSummary(FindingCounts{errors, 0});
}

} // namespace

std::optional<int> checkedEventMask(const Binding &binding)
{
    // The null test comes first, so a lookup that found no binding ends here as "no mask" rather
    // than being asked for its handler.
    if (binding.isNull() || binding.HandlerClassID() != kScriptHandlerClassId)
        return std::nullopt;
    return int(binding.EventMask());
}

PreviewCheck::PreviewCheck(MainView &view, AppGlobals &globals, QObject *parent)
    : QObject(parent), m_view(view), m_globals(globals)
{
}

void PreviewCheck::install(const Browser &browser)
{
    QPlainTextEdit *pane = m_view.preview();
    // Without a pane nothing is created or connected, and both pointers stay null; the methods
    // below test for that.
    if (!pane)
        return;
    m_checking = new ScriptChecking(pane);
    m_indicator = new FindingsIndicator(*m_checking);
    m_view.addStatusPanel(m_indicator);

    // A key of the window's own, as Find's and Replace's are: no menu item.
    if (QWidget *window = m_view.window()) {
        auto *key = new QShortcut(nextFindingKey(), window);
        key->setObjectName(cmd::keyNextFinding);
        connect(key, &QShortcut::activated, this, &PreviewCheck::nextFinding);
    }
    connect(&browser, &Browser::nodeSelected, this, &PreviewCheck::nodeSelected);
}

void PreviewCheck::nodeSelected(const QString &key)
{
    if (!m_checking)
        return;
    KeyedTree *tree = m_view.tree();
    const int image = tree ? tree->image(key) : 0;
    const QPlainTextEdit *pane = m_view.preview();
    // An agent of another handler may hold anything but VBScript.
    const bool script = (image == node::ScriptAgent || image == node::RoutingAgent) && pane
                        && !pane->isReadOnly();
    if (!script) {
        m_checking->setEnabled(false);
        return;
    }
    // Fresh options for each node: a routing agent gets no mask from here, and none is carried
    // over from the agent selected before.
    ScriptCheckOptions options;
    if (image == node::ScriptAgent)
        options.eventMask = selectedAgentEvents();
    // Set before enabling, so the check is not switched on with the previous node's options.
    m_checking->setOptions(options);
    m_checking->setEnabled(true);
}

std::optional<int> PreviewCheck::selectedAgentEvents() const
{
    // No session or no events object means no mask, which leaves the script to be checked without
    // one.
    if (!m_globals.gSession || !m_globals.gEvents)
        return std::nullopt;
    try {
        const SelectionState &selection = m_view.selection();
        const Message message =
            m_globals.gSession->GetMessage(selection.strEntryID, selection.strStoreID);
        // The binding is reached in steps: the selected message names its folder, the folder's
        // bindings are opened, and the one with the agent's entry ID gives the mask.
        const Folder folder = m_globals.gSession->GetFolder(message.FolderID(), message.StoreID());
        const BoundFolder bound = m_globals.gEvents->OpenBoundFolder(folder, false);
        return checkedEventMask(findBinding(bound.bindings(), selection.strEntryID));
    } catch (const std::exception &) {
        // Without the binding's events the script is still checked.
        return std::nullopt;
    }
}

void PreviewCheck::nextFinding()
{
    const QAction *preview = m_view.menuItem(cmd::mnuViewPreview);
    // A missing menu item counts as a shown preview.
    const bool shown = !preview || preview->isChecked();
    // The move is the last operand, so it is tried only when the check is on and the pane is
    // shown; the beep covers those refusals as well as a move that finds nothing.
    if (!m_checking || !m_checking->isEnabled() || !shown || !m_checking->goToNextFinding())
        prompter().beep();
}

void PreviewCheck::scriptStored(const QString &text, const Binding &binding)
{
    ScriptCheckOptions options;
    // The mask comes from the binding passed in, not from the tree's selection.
    options.eventMask = checkedEventMask(binding);
    const QList<ScriptFinding> findings = checkScript(text, options);
    const FindingCounts counts = countFindings(findings);
    // Findings that are not errors leave the status bar as it was. This return is also what allows
    // `first` to be used below without a test against end().
    if (counts.errors == 0)
        return;
    const auto first = std::find_if(findings.begin(), findings.end(), [](const ScriptFinding &f) {
        return f.severity == ScriptFinding::Severity::Error;
    });
    const QString errors = errorCount(counts.errors);
    const QString agent = binding.Name();
    m_view.StatBar(kSavedWithErrors.arg(agent, errors).arg(first->line).arg(first->text));
    // The message above needs no panel; only this short note does.
    if (m_indicator)
        m_indicator->setNote(kSavedWithErrorsNote.arg(agent, errors).arg(first->line));
}

} // namespace quillon
