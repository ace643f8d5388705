// SPDX-License-Identifier: Apache-2.0
// notepad's entry point.
#include "tools/notepad/notepadwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(quillon::kNotepadName);
    return quillon::runNotepad(QApplication::arguments().mid(1));
}
