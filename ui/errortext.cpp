// SPDX-License-Identifier: Apache-2.0
// The error texts.
#include "ui/errortext.h"

#include "platform/prompter.h"

namespace quillon {

namespace {

// The two boxes differ here by a colon, so the prefixes are kept as separate constants.
const QString kBoxNumber = QStringLiteral("Error#: ");
const QString kInfoNumber = QStringLiteral("Error# ");
const QString kInfoDescription = QStringLiteral("Description: ");

} // namespace

QString errorBoxText(qint32 number, const QString &description)
{
    // Number 70 with "Permission denied" gives "Error#: 70", a carriage return, then "Permission
    // denied". The separator is a lone CR, not a line feed.
    return kBoxNumber + QString::number(number) + QLatin1Char('\r') + description;
}

QString errorInfoText(qint32 number, const QString &description)
{
    return kInfoNumber + QString::number(number) + QLatin1Char('\r') + kInfoDescription
           + description;
}

void showErrorBox(qint32 number, const QString &description)
{
    prompter().inform(errorBoxText(number, description), PromptIcon::Critical);
}

} // namespace quillon
