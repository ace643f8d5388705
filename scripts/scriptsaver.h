// SPDX-License-Identifier: Apache-2.0
// Saving the preview's text into the selected agent: the Save Script
// command, also run by the toolbar, by the preview losing the focus with
// unsaved changes and at the end of an editor round trip.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace quillon {

class Binding;
class Browser;
class Message;
class MainView;
struct AppGlobals;

inline const QString kInvalidAgentScriptQuestion =
    QStringLiteral("This agent does not appear to contain a valid script. Continue?");
inline const QString kBindingNotSaved = QStringLiteral("Can't save changes to this agent.");

// "Save '" subject "' in" CR folder display path "?"
QString savePromptText(const QString &subject, const QString &displayPath);

// The question of a save that would overwrite a script someone changed
// since the pane loaded it: Yes overwrites, No shows the differences and
// asks again, Cancel keeps the text unsaved in the pane.
QString saveConflictText(const QString &subject, const QString &user, const QDateTime &when);
inline const QString kStoredScriptTitle = QStringLiteral("Stored script");
inline const QString kPaneScriptTitle = QStringLiteral("Your text");

class ScriptSaver
{
public:
    // What came of a save: the text went into the agent; the user chose to
    // keep it unsaved in the pane rather than overwrite someone else's
    // change; anything else (nothing to save, a question answered No, an
    // error reported).
    enum class Outcome { Saved, KeptUnsaved, NotSaved };

    ScriptSaver(MainView &view, AppGlobals &globals, const Browser &browser);

    // Follows gSaveChangesMode: "discard" never writes, "prompt" asks,
    // "save" saves without asking. Reports what goes wrong itself.
    // Does nothing while a save runs: its questions take the focus from the
    // pane, and that focus loss must not start a second save.
    Outcome Save();
    // The last save ended with the user keeping the text unsaved.
    bool keptUnsaved() const { return m_last == Outcome::KeptUnsaved; }
    // A kept version back into the pane and through Save, which then writes
    // it byte for byte when the pane still holds it unchanged.
    void Restore(const QString &text);

    // Told of every script a save stored, with the binding it went to.
    using StoredListener = std::function<void(const QString &text, const Binding &binding)>;
    void setStoredListener(StoredListener listener) { m_stored = std::move(listener); }

private:
    Outcome save();
    // False when the user keeps the text unsaved rather than overwrite a
    // script changed since the pane loaded it.
    bool mayOverwrite(const Message &message, const QString &text);

    MainView &m_view;
    AppGlobals &m_globals;
    const Browser &m_browser;
    bool m_running = false;
    Outcome m_last = Outcome::NotSaved;
    std::optional<QString> m_restoring;
    StoredListener m_stored;
};

} // namespace quillon
