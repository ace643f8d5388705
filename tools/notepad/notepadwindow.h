// SPDX-License-Identifier: Apache-2.0
// The notepad window: one plain-text file, saved in place, with the usual
// question when it closes with unsaved changes; a script is checked as it
// is typed, its count in the status bar.
#pragma once

#include <QMainWindow>
#include <functional>

class QAction;
class QPlainTextEdit;

namespace quillon {

class ScriptChecking;

inline const QString kNotepadName = QStringLiteral("Notepad");
// %1: the file's name.
inline const QString kSaveChangesQuestion = QStringLiteral("Do you want to save changes to %1?");
inline const QString kCannotSave = QStringLiteral("Cannot save %1:\n%2");
inline const QString kCannotOpen = QStringLiteral("Cannot open %1:\n%2");

class NotepadWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum class CloseAnswer { Save, Discard, Cancel };
    // Asked with the file's name when the window closes with changes.
    using SaveQuestion = std::function<CloseAnswer(const QString &fileName)>;
    using ErrorReport = std::function<void(const QString &message)>;

    explicit NotepadWindow(const QString &path, QWidget *parent = nullptr);

    // Reads the file; a missing file gives an empty buffer. False (with the
    // reason in errorString()) when the file exists but cannot be read.
    bool load();
    // Writes the buffer in place, all or nothing.
    bool save();

    QString fileName() const;
    QString errorString() const { return m_error; }
    bool isModified() const;
    QString text() const;
    QPlainTextEdit *editor() const { return m_editor; }
    // On for a .vbs file and for a text with a <SCRIPT> block (an agent's
    // script on its round trip from Quillon), off for other text.
    ScriptChecking *checking() const { return m_checking; }

    // The questions default to message boxes; tests put their own in.
    void setSaveQuestion(SaveQuestion question) { m_question = std::move(question); }
    void setErrorReport(ErrorReport report) { m_report = std::move(report); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CloseAnswer askSaveChanges();
    void reportError(const QString &message);

    QString m_path;
    QString m_error;
    QPlainTextEdit *m_editor;
    ScriptChecking *m_checking;
    QAction *m_save;
    SaveQuestion m_question;
    ErrorReport m_report;
    // How the file was written, so that saving keeps it that way: its text
    // with every line's end as read or last saved, and its encoding.
    QString m_loaded;
    bool m_latin1 = false;
};

// The program: opens the one file named in `arguments` and runs until its
// window closes. Returns the exit code.
int runNotepad(const QStringList &arguments);

} // namespace quillon
