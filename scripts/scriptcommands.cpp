// SPDX-License-Identifier: Apache-2.0
// The script-editing commands of the main window.
#include "scripts/scriptcommands.h"

namespace quillon {

// Builds the script commands around one saver, declared ahead of the opener, history and editor
// because they take it by reference, and has that saver's listener hand a stored text and its
// binding to the preview check.
ScriptCommands::ScriptCommands(MainView &view, AppGlobals &globals, const Browser &browser,
                               QObject *parent)
    : QObject(parent),
      m_saver(view, globals, browser),
      m_opener(view, globals, m_saver),
      m_history(view, globals, m_saver),
      m_editor(new PreviewEditor(view, m_saver, this)),
      m_check(new PreviewCheck(view, globals, this))
{
    setObjectName(QStringLiteral("scriptCommands"));
    m_saver.setStoredListener([this](const QString &text, const Binding &binding) {
        m_check->scriptStored(text, binding);
    });
}

} // namespace quillon
