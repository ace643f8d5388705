// SPDX-License-Identifier: Apache-2.0
// The program-wide objects and settings: the session, the mail client, the
// events object, the six settings texts and the tree-deletion flag. Start-up
// fills them, the settings store reads and writes the texts as one value,
// every command reads them.
#pragma once

#include "platform/store/events.h"
#include "platform/outlook/outlook.h"
#include "platform/store/session.h"
#include "ui/optionsvalues.h"

#include <QString>
#include <memory>

namespace quillon {

struct AppGlobals
{
    std::unique_ptr<Session> gSession;
    std::unique_ptr<OutlookApplication> gOutlookApp;
    OutlookNamespace *gOutlookNS = nullptr; // owned by gOutlookApp
    std::unique_ptr<EventsConfig> gEvents;

    // Until the settings are read: what a first run writes.
    OptionsValues options;

    bool gDeletingAgent = false;
    // The agent list's CSV cells as they are ("ExportRawCells").
    bool exportRawCells = false;
    QString helpFile;
    // The system information program beside the program; empty when there
    // is none. Start-up finds it as it finds the help file.
    QString sysInfoProgram;
};

AppGlobals &globals();

} // namespace quillon
