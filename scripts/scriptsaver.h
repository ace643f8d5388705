// Saving the preview's text into the selected agent: the Save Script
// command, also run by the toolbar, by the preview losing the focus with
// unsaved changes and at the end of an editor round trip.
#pragma once

#include <QString>

namespace quillon {

class Browser;
class MainView;
struct AppGlobals;

inline const QString kSaveModeDiscard = QStringLiteral("discard");
inline const QString kSaveModePrompt = QStringLiteral("prompt");

inline const QString kInvalidAgentScriptQuestion =
    QStringLiteral("This agent does not appear to contain a valid script. Continue?");
inline const QString kBindingNotSaved = QStringLiteral("Can't save changes to this agent.");

// "Save '" subject "' in" CR folder display path "?"
QString savePromptText(const QString &subject, const QString &displayPath);

class ScriptSaver
{
public:
    ScriptSaver(MainView &view, AppGlobals &globals, const Browser &browser);

    // Follows gSaveChangesMode: "discard" never writes, "prompt" asks, any
    // other value saves without asking. Reports what goes wrong itself.
    // Does nothing while a save runs: its questions take the focus from the
    // pane, and that focus loss must not start a second save.
    void Save();

private:
    void save();

    MainView &m_view;
    AppGlobals &m_globals;
    const Browser &m_browser;
    bool m_running = false;
};

} // namespace quillon
