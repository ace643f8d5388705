// SPDX-License-Identifier: Apache-2.0
#include "dialogs/sysinfo.h"

#include "platform/os/process.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace quillon {

// Finds a system information program and starts it, with GetKeyValue reading the registry values
// that may name one. StartSysInfo tries its candidates in turn, returns at the first that starts,
// and shows a message when none does.
bool GetKeyValue(RegRoot KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal)
{
    KeyVal.clear();
    // The registry stand-in has already dropped the one trailing NUL.
    const QVariant value = GetRegValue(KeyRoot, KeyName, SubKeyRef);
    if (!value.isValid())
        return false;
    // Anything that is not a string goes through toInt, so a number 0x10 reads as "16".
    const QString text =
        value.typeId() == QMetaType::QString ? value.toString() : QString::number(value.toInt());
    if (text.size() > kKeyValueCapacity)
        return false;
    KeyVal = text;
    return true;
}

void StartSysInfo(const QString &ownProgram)
{
    const QFileInfo own(ownProgram);
    if (!ownProgram.isEmpty() && own.isFile() && own.isExecutable()
        && StartProgram(own.absoluteFilePath()))
        return;
    QString program;
    // The shared directory is tried only when this value cannot be read; a named program that
    // fails to start leads straight to the message.
    if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue, program)) {
        if (StartProgram(program))
            return;
    } else {
        QString directory;
        if (GetKeyValue(HKEY_LOCAL_MACHINE, kSharedToolsKey, kSharedToolsValue, directory)) {
            const QFileInfo file(QDir(directory).filePath(kSysInfoFileName));
            if (file.isFile() && file.isExecutable() && StartProgram(file.absoluteFilePath()))
                return;
        }
    }
    prompter().inform(kSysInfoUnavailable, PromptIcon::None);
}

} // namespace quillon
