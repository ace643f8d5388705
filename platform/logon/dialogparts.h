// SPDX-License-Identifier: Apache-2.0
// What the log-on windows build their controls with.
#pragma once

#include <QPushButton>

namespace quillon {

// A button of a dialog's side or foot that Enter never clicks by itself:
// Enter is OK's.
inline QPushButton *sideButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace quillon
