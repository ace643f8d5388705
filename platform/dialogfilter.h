// SPDX-License-Identifier: Apache-2.0
// The common dialog's filter text ("Text Files (*.txt)|*.txt|All Files
// (*.*)|*.*") in the form Qt's file dialogs take: one name filter a pair.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

// One entry per description/pattern pair. Patterns separated by ';' become
// blank-separated, and "*.*" matches every file as it does on Windows.
QStringList nameFiltersFromDialogFilter(const QString &filter);

} // namespace quillon
