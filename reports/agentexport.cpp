// SPDX-License-Identifier: Apache-2.0
// The agent-list export.
#include "reports/agentexport.h"

#include "browse/keyedtree.h"
#include "grids/saveas.h"
#include "platform/mapierror.h"
#include "platform/prompter.h"
#include "platform/os/safefile.h"
#include "reports/agentfacts.h"
#include "ui/appglobals.h"
#include "ui/errortext.h"
#include "ui/mainview.h"
#include "ui/waitcursor.h"

namespace quillon {

void exportAgentList(MainView &view, AppGlobals &globals)
{
    KeyedTree *tree = view.tree();
    if (!tree || !prompter().askYesNo(kExportQuestion, PromptAnswer::Yes))
        return;
    FileDialogSetup setup;
    setup.filter = kCsvFilter;
    setup.filterIndex = 1;
    setup.initialDir = globals.options.gLocationPath;
    setup.fileName = kCsvDefaultName;
    const std::optional<QString> path = chooseSaveTarget(setup);
    if (!path)
        return;

    WaitCursor wait(view);
    wait.on();
    view.StatBar(kExportingAgentList, true);
    QByteArray contents = agentCsvHeader();
    const std::optional<MapiError> walkError =
        walkTreeAgents(globals, *tree, [&contents, &globals](const AgentFacts &facts) {
            contents += agentCsvLine(facts, !globals.exportRawCells);
        });
    // The lines gathered before a failure are kept, as a streamed file
    // would have kept them; a file that cannot be written is the first
    // error the user would have met.
    if (const std::optional<FileError> writeError = saveFileSafely(*path, contents))
        showErrorBox(writeError->number, writeError->description);
    else if (walkError)
        showErrorBox(walkError->number(), walkError->description());
    view.StatBar(QString());
}

} // namespace quillon
