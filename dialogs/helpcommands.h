// SPDX-License-Identifier: Apache-2.0
// The Help menu's Contents and Search commands and the F1 key: each asks
// the help engine for the program's help file, which start-up names.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quillon {

class MainView;
struct AppGlobals;

inline const QString kNoHelpContents = QStringLiteral(
    "Unable to display Help Contents. There is no Help associated with this project.");
inline const QString kNoHelpIndex = QStringLiteral(
    "Unable to display Help Index. There is no Help associated with this project.");

class HelpCommands : public QObject
{
    Q_OBJECT
public:
    // Watches the whole program for F1 from the time it is made.
    HelpCommands(MainView &view, AppGlobals &globals, QObject *parent = nullptr);
    // Closes the help windows: they do not outlive the main window.
    ~HelpCommands() override;

    void HelpContents();
    void HelpSearch();
    // F1 with the keyboard in `widget`: the topic of the control or its
    // window, or the contents when neither has one.
    void helpFor(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Contents and Search: the engine's command, or the message saying
    // there is no help file.
    void askEngine(quint32 command, const QString &noHelpText);
    void reportFailure(const std::exception &error);

    MainView &m_view;
    AppGlobals &m_globals;
};

// What a window's Help button does: sends F1 to the window itself.
void sendHelpKey(QWidget *window);

} // namespace quillon
