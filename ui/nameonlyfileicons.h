// SPDX-License-Identifier: Apache-2.0
// File lists that judge files by their names alone. Qt's file dialogs,
// directory trees and the print dialog's file name completer ask an icon
// provider for each file's icon and type, and Qt's own provider reads a
// file whose name does not tell its type: it opens and closes it. A store
// open in this program is such a file (and so are its write-ahead log and
// index), and closing any descriptor of it drops SQLite's locks on it, after
// which another program removes the log this one still writes into. So
// every file list of the program uses the provider below, which looks at
// names and at what stat() says, and never at a file's contents.
#pragma once

#include <QAbstractFileIconProvider>

class QApplication;
class QFileDialog;
class QFileSystemModel;
class QWidget;

namespace quillon {

class NameOnlyFileIconProvider : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};

// The one provider the program's file lists share.
NameOnlyFileIconProvider *nameOnlyFileIcons();

// A file dialog of ours: Qt's own dialog (the desktop's native one runs in
// this process too and reads files to tell their types), with the provider
// above and no custom folder icons. Before the dialog lists anything.
void judgeFilesByName(QFileDialog &dialog);
void judgeFilesByName(QFileSystemModel &model);
// Every file list inside `window` (Qt's print dialog keeps one for its
// file name's completer).
void judgeFilesByNameWithin(QWidget &window);

// For the dialogs Qt makes by itself (the print dialog's "..." button):
// native dialogs off, and every window that holds a file list given the
// provider above when it is first shown, before its list is filled.
void judgeFilesByNameEverywhere(QApplication &app);

} // namespace quillon
