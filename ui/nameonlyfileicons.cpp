// SPDX-License-Identifier: Apache-2.0
// The name-only icon provider and where it is put in place.
#include "ui/nameonlyfileicons.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>

namespace quillon {

namespace {

// Only the file's name: MatchExtension never opens the file.
QMimeType mimeTypeByName(const QFileInfo &info)
{
    // Built once, on the first call, and then reused for every file.
    static const QMimeDatabase database;
    return database.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

QIcon styleIcon(QStyle::StandardPixmap pixmap)
{
    QStyle *style = QApplication::style();
    // Without a style the result is a null icon, which callers pass on as the fallback.
    return style ? style->standardIcon(pixmap) : QIcon();
}

// Shown windows that hold a file list get the provider before the list
// takes in what its background reader found.
class FileListGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    // Qt sends Polish to a widget before it is first shown, which is early enough to swap the
    // provider. Returning false lets the event go on to the widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow()) {
                // A file dialog also needs its own options set. Other windows are only searched
                // for the file system models they hold.
                if (auto *dialog = qobject_cast<QFileDialog *>(widget))
                    judgeFilesByName(*dialog);
                judgeFilesByNameWithin(*widget);
            }
        }
        return false;
    }
};

} // namespace

QIcon NameOnlyFileIconProvider::icon(IconType type) const
{
    return QAbstractFileIconProvider::icon(type);
}

QIcon NameOnlyFileIconProvider::icon(const QFileInfo &info) const
{
    // isDir() follows links, so a link to a folder gets the folder icon and never reaches the link
    // fallback below.
    if (info.isDir())
        return QIcon::fromTheme(QStringLiteral("folder"), styleIcon(QStyle::SP_DirIcon));
    const QIcon fallback = styleIcon(info.isSymLink() ? QStyle::SP_FileLinkIcon
                                                      : QStyle::SP_FileIcon);
    // Pipes, sockets, devices and links whose target is gone end here, before any MIME lookup.
    if (!info.isFile())
        return fallback;
    const QMimeType mime = mimeTypeByName(info);
    // Tries the type's own theme icon first, then its generic one, then the style's icon.
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), fallback));
}

QString NameOnlyFileIconProvider::type(const QFileInfo &info) const
{
    if (info.isDir())
        return QStringLiteral("Folder");
    if (!info.isFile())
        return QStringLiteral("Special file");
    const QMimeType mime = mimeTypeByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

NameOnlyFileIconProvider *nameOnlyFileIcons()
{
    // Dialogs and models do not take ownership of a provider, so it has to outlive them; a
    // function-local static lasts until the program exits.
    static NameOnlyFileIconProvider provider;
    return &provider;
}

void judgeFilesByName(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    // Setting a provider makes the model refresh its icons, so one already in place is left alone.
    // This matters because a window can be handled more than once.
    if (dialog.iconProvider() != nameOnlyFileIcons())
        dialog.setIconProvider(nameOnlyFileIcons());
    judgeFilesByNameWithin(dialog);
}

void judgeFilesByName(QFileSystemModel &model)
{
    model.setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    if (model.iconProvider() != nameOnlyFileIcons())
        model.setIconProvider(nameOnlyFileIcons());
}

void judgeFilesByNameWithin(QWidget &window)
{
    // findChildren() searches all levels below the window, but finds only models that exist at the
    // time of the call.
    for (QFileSystemModel *model : window.findChildren<QFileSystemModel *>())
        judgeFilesByName(*model);
}

void judgeFilesByNameEverywhere(QApplication &app)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The guard's object name marks it as installed, so a second call finds it among the
    // application's direct children and adds no second filter.
    const QString name = QStringLiteral("quillon-file-list-guard");
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    // The application is the parent and deletes the guard.
    auto *guard = new FileListGuard(&app);
    guard->setObjectName(name);
    app.installEventFilter(guard);
}

} // namespace quillon
