// SPDX-License-Identifier: Apache-2.0
// The one way the program asks the user anything: message boxes, Yes/No
// questions, input boxes, file, font and print dialogs and list choices.
// The program uses the Qt implementation; tests use a scripted one that hands
// out queued answers and records every prompt with its exact text.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace quillon {

inline const QString kAppTitle = QStringLiteral("Quillon");

enum class PromptIcon { None, Critical, Question, Exclamation, Information };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct MessagePrompt
{
    QString text;
    QString title = kAppTitle;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultButton = PromptAnswer::Ok;
};

struct InputPrompt
{
    QString prompt;
    QString title = kAppTitle;
    QString defaultText;
    bool password = false;
};

// A file dialog as the program's common dialog describes it. `filter` keeps
// the "Description|pattern|Description|pattern" form; `filterIndex` is 1-based.
struct FileDialogSetup
{
    QString title;
    QString filter;
    int filterIndex = 1;
    QString fileName;
    QString initialDir;
    bool mustExist = false;
    bool confirmOverwrite = true;
};

struct FontChoice
{
    QString name;
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontChoice &) const = default;
};

struct ChoicePrompt
{
    QString title = kAppTitle;
    QString label;
    QStringList items;
    int current = 0;
};

class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual PromptAnswer message(const MessagePrompt &prompt) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QString> input(const InputPrompt &prompt) = 0;
    virtual std::optional<QString> openFile(const FileDialogSetup &setup) = 0;
    virtual std::optional<QString> saveFile(const FileDialogSetup &setup) = 0;
    virtual std::optional<FontChoice> font(const FontChoice &preset) = 0;
    virtual std::optional<int> choose(const ChoicePrompt &prompt) = 0;
    // Print and page-setup dialogs act on the printer; false when cancelled.
    virtual bool printDialog(QPrinter &printer) = 0;
    virtual bool pageSetup(QPrinter &printer) = 0;
    // Shows one of the program's own dialogs modally over the parent widget
    // and hands back its result (QDialog::Accepted or Rejected). A scripted
    // prompter acts on the dialog's controls instead.
    virtual int dialog(QDialog &dialog) = 0;
    virtual void beep() = 0;

    // Conveniences over message(): the shapes the program uses most.
    void inform(const QString &text, PromptIcon icon = PromptIcon::Information,
                const QString &title = kAppTitle);
    bool askYesNo(const QString &text, PromptAnswer defaultButton,
                  const QString &title = kAppTitle);

    // The window prompts are parented to, when there is one.
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }

private:
    QWidget *m_parent = nullptr;
};

// The answer of a box dismissed without a button (Escape, the close box):
// its Cancel, else its No, else its OK. Also what a prompter gives when it
// cannot ask.
PromptAnswer dismissedAnswer(PromptButtons buttons);

// The prompter the whole program asks through. Set once at start-up (the Qt
// one) or by a test (the scripted one); never null after that.
Prompter &prompter();
void setPrompter(Prompter *prompter);

} // namespace quillon
