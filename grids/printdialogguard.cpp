// SPDX-License-Identifier: Apache-2.0
// The print dialog's guard. It relies on what Qt's Unix print dialog is
// made of: a button box of its own whose accepted() goes to the dialog's
// _q_checkFields(), a file-name box "filename", its browse button
// "fileBrowser" and the printer list "printers", whose last entry is the
// PDF file. Anything else, and the guard declines.
#include "grids/printdialogguard.h"

#include "grids/printtarget.h"
#include "grids/saveas.h"
#include "platform/prompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>

namespace quillon {

namespace {

const QString kBrowseTitle = QStringLiteral("Print To File");

// The prompts the guard shows stand over the print dialog, not behind it.
class PromptsOver
{
public:
    explicit PromptsOver(QWidget *window) : m_previous(prompter().parentWidget())
    {
        prompter().setParentWidget(window);
    }
    ~PromptsOver() { prompter().setParentWidget(m_previous); }
    PromptsOver(const PromptsOver &) = delete;
    PromptsOver &operator=(const PromptsOver &) = delete;

private:
    QWidget *m_previous;
};

// Where Qt's dialog puts a file name it is given: a relative one in the
// home folder.
QString meantPath(const QString &text)
{
    return QDir::isRelativePath(text) ? QDir::homePath() + QLatin1Char('/') + text : text;
}

// True when the printout may go into the named file; otherwise the user
// has been told why, or said No to replacing it.
bool fileAccepted(const QString &path)
{
    const QString reason = printFileRefusal(path);
    if (!reason.isEmpty()) {
        prompter().inform(refusedPrintFileText(path, reason), PromptIcon::Exclamation);
        return false;
    }
    return !QFileInfo::exists(path) || prompter().askYesNo(overwriteQuestion(path), PromptAnswer::No);
}

} // namespace

bool guardPrintToFile(QPrintDialog &dialog)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *browse = dialog.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    if (!buttons || !fileName || !browse || !printers)
        return false;
    if (!QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return false;

    // No completion over the file system: its model reads the entries of
    // the home folder, and their types by their contents.
    if (fileName->completer())
        fileName->setCompleter(nullptr);
    qDeleteAll(fileName->findChildren<QCompleter *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(fileName->findChildren<QFileSystemModel *>(Qt::FindDirectChildrenOnly));

    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, fileName] {
        if (!fileName->isEnabled()) {
            // A printer: Qt's own checks, which touch no file.
            if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
                dialog.accept();
            return;
        }
        const PromptsOver over(&dialog);
        if (fileAccepted(meantPath(fileName->text())))
            dialog.accept();
    });

    QObject::disconnect(browse, SIGNAL(clicked()), nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, fileName, printers] {
        const PromptsOver over(&dialog);
        const QFileInfo current(meantPath(fileName->text()));
        FileDialogSetup setup;
        setup.title = kBrowseTitle;
        setup.filter = kPdfFilter;
        setup.initialDir = current.absolutePath();
        setup.fileName = current.fileName();
        // Print asks before it replaces a file; the dialog need not.
        setup.confirmOverwrite = false;
        const std::optional<QString> chosen = prompter().saveFile(setup);
        if (!chosen || chosen->isEmpty())
            return;
        fileName->setText(*chosen);
        printers->setCurrentIndex(printers->count() - 1);
    });
    return true;
}

} // namespace quillon
