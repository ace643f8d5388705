// SPDX-License-Identifier: Apache-2.0
// The prompter while the program ends with the desktop session or on a
// signal: nobody is there to answer, and a box would hold up the logout.
// Every question gets the answer of a box dismissed without a button (its
// Cancel, else its No), so nothing is confirmed, overwritten or written
// that was not asked for; every dialog is cancelled; a report that would
// have been shown goes to the event log instead.
#pragma once

#include "platform/prompter.h"

#include <QDialog>

namespace quillon {

class UnattendedPrompter : public Prompter
{
public:
    PromptAnswer message(const MessagePrompt &prompt) override;
    std::optional<QString> input(const InputPrompt &) override { return std::nullopt; }
    std::optional<QString> openFile(const FileDialogSetup &) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogSetup &) override { return std::nullopt; }
    std::optional<FontChoice> font(const FontChoice &) override { return std::nullopt; }
    std::optional<int> choose(const ChoicePrompt &) override { return std::nullopt; }
    bool printDialog(QPrinter &) override { return false; }
    bool pageSetup(QPrinter &) override { return false; }
    int dialog(QDialog &) override { return QDialog::Rejected; }
    void beep() override {}
};

} // namespace quillon
