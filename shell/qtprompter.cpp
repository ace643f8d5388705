// SPDX-License-Identifier: Apache-2.0
// QtPrompter: the one place in the program that opens Qt's message boxes and
// standard dialogs. Texts are shown as plain text: script fragments and error
// descriptions often hold '<' and must not be read as markup.
#include "shell/qtprompter.h"

#include "grids/printdialogguard.h"
#include "platform/dialogfilter.h"
#include "ui/nameonlyfileicons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace quillon {

namespace {

// A box over a window that stays on top (the splash) stays on top too, or
// the window manager keeps it hidden behind, and the start waits on a box
// nobody sees.
void keepAboveParent(QWidget &box)
{
    const QWidget *parent = box.parentWidget();
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

// The switch has no default, so a compiler can warn when an icon is added to PromptIcon but not
// here. The return after it serves a value outside the enumeration.
QMessageBox::Icon qtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The reverse direction is the switch in message(). The two must cover the same four answers, or a
// button could be the default and yet not be reported when it is clicked.
QMessageBox::StandardButton qtButton(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

std::optional<QString> runFileDialog(QWidget *parent, const FileDialogSetup &setup,
                                     QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, setup.title);
    // Before it lists a folder: the store's own files may be among what
    // it lists, and only their names may be looked at.
    judgeFilesByName(dialog);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(setup.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.confirmOverwrite);

    const QStringList filters = nameFiltersFromDialogFilter(setup.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = setup.filterIndex - 1;
        dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
    }
    if (!setup.initialDir.isEmpty())
        dialog.setDirectory(setup.initialDir);
    if (!setup.fileName.isEmpty())
        dialog.selectFile(setup.fileName);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace

PromptAnswer QtPrompter::message(const MessagePrompt &prompt)
{
    QMessageBox box(qtIcon(prompt.icon), prompt.title, prompt.text, qtButtons(prompt.buttons),
                    parentWidget());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(qtButton(prompt.defaultButton));
    keepAboveParent(box);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        return dismissedAnswer(prompt.buttons);
    }
}

std::optional<QString> QtPrompter::input(const InputPrompt &prompt)
{
    QInputDialog dialog(parentWidget());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(prompt.title);
    dialog.setLabelText(prompt.prompt);
    dialog.setTextValue(prompt.defaultText);
    dialog.setTextEchoMode(prompt.password ? QLineEdit::Password : QLineEdit::Normal);
    keepAboveParent(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompter::openFile(const FileDialogSetup &setup)
{
    return runFileDialog(parentWidget(), setup, QFileDialog::AcceptOpen);
}

std::optional<QString> QtPrompter::saveFile(const FileDialogSetup &setup)
{
    return runFileDialog(parentWidget(), setup, QFileDialog::AcceptSave);
}

std::optional<FontChoice> QtPrompter::font(const FontChoice &preset)
{
    QFont initial(preset.name);
    // Qt refuses point sizes of zero or less, so a preset without a size keeps the default font's
    // size.
    if (preset.size > 0)
        initial.setPointSizeF(preset.size);
    initial.setBold(preset.bold);
    initial.setItalic(preset.italic);
    // The dialog finds the preset's style by its name and takes the first
    // style of the family when the name is not there. Families that call
    // their upright style "Book" would then come up oblique, and OK would
    // turn the pane's font italic although the user changed nothing.
    // (QFontDatabase::italic() does not count oblique styles, so each style
    // is asked through the font it gives.)
    const QStringList styles = QFontDatabase::styles(preset.name);
    // Only weight and slant are compared; the size 10 just makes the lookup possible. For an
    // upright preset and the styles "Book Oblique" and "Book", the first is italic and skipped,
    // the second is taken. When no style fits, the bold and italic flags set above stand alone.
    for (const QString &style : styles) {
        const QFont candidate = QFontDatabase::font(preset.name, style, 10);
        if (candidate.bold() == preset.bold && candidate.italic() == preset.italic) {
            initial.setStyleName(style);
            break;
        }
    }

    bool ok = false;
    // On cancel getFont returns the initial font, which looks like a real choice; ok is what tells
    // them apart.
    const QFont chosen = QFontDialog::getFont(&ok, initial, parentWidget());
    if (!ok)
        return std::nullopt;
    FontChoice choice;
    choice.name = chosen.family();
    choice.size = chosen.pointSizeF();
    choice.bold = chosen.bold();
    choice.italic = chosen.italic();
    return choice;
}

std::optional<int> QtPrompter::choose(const ChoicePrompt &prompt)
{
    if (prompt.items.isEmpty())
        return std::nullopt;
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(prompt.title);
    dialog.setLabelText(prompt.label);
    dialog.setComboBoxItems(prompt.items);
    dialog.setComboBoxEditable(false);
    const int current =
        prompt.current >= 0 && prompt.current < prompt.items.size() ? prompt.current : 0;
    dialog.setTextValue(prompt.items.at(current));
    if (auto *combo = dialog.findChild<QComboBox *>())
        combo->setCurrentIndex(current);
    keepAboveParent(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Two items may read the same; the combo box knows which one was picked.
    if (const auto *combo = dialog.findChild<QComboBox *>())
        return combo->currentIndex() >= 0 ? std::optional<int>(combo->currentIndex())
                                          : std::nullopt;
    const qsizetype index = prompt.items.indexOf(dialog.textValue());
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

bool QtPrompter::printDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, parentWidget());
    // Qt's own look at a file name opens the file; the guard's does not.
    // A dialog the guard cannot take over prints on printers only.
    if (!guardPrintToFile(dialog))
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // Whatever file list is left in it (the guard takes the file name's
    // completer away) judges files by their names.
    judgeFilesByNameWithin(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// Works as printDialog does: the page settings go into the caller's printer, and false means the
// user cancelled.
bool QtPrompter::pageSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, parentWidget());
    return dialog.exec() == QDialog::Accepted;
}

int QtPrompter::dialog(QDialog &dialog)
{
    if (QWidget *parent = parentWidget(); parent && !dialog.parentWidget())
        dialog.setParent(parent, dialog.windowFlags() | Qt::Dialog);
    keepAboveParent(dialog);
    return dialog.exec();
}

void QtPrompter::beep()
{
    QApplication::beep();
}

} // namespace quillon
