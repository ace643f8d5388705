// SPDX-License-Identifier: Apache-2.0
// The script-editing commands of the main window in one place: save, the
// editor round trip and the preview's editing commands, sharing one save
// procedure. The main window's wiring creates one and connects it.
#pragma once

#include "scripts/previewcheck.h"
#include "scripts/previeweditor.h"
#include "scripts/scripthistorycommand.h"
#include "scripts/scriptopener.h"
#include "scripts/scriptsaver.h"

#include <QObject>

namespace quillon {

class Browser;
class MainView;
struct AppGlobals;

class ScriptCommands : public QObject
{
    Q_OBJECT
public:
    ScriptCommands(MainView &view, AppGlobals &globals, const Browser &browser,
                   QObject *parent = nullptr);

    ScriptSaver &saver() { return m_saver; }
    ScriptOpener &opener() { return m_opener; }
    PreviewEditor &editor() { return *m_editor; }
    ScriptHistoryCommand &history() { return m_history; }
    PreviewCheck &check() { return *m_check; }

private:
    ScriptSaver m_saver;
    ScriptOpener m_opener;
    ScriptHistoryCommand m_history;
    PreviewEditor *m_editor;
    PreviewCheck *m_check;
};

} // namespace quillon
