// SPDX-License-Identifier: Apache-2.0
// The settings' words turned into values and back.
#include "ui/optionsvalues.h"

namespace quillon {

QString yesNoText(bool on)
{
    return on ? kYes : kNo;
}

bool yesNoFromText(const QString &text)
{
    return text == kYes;
}

QString saveChangesModeText(SaveChangesMode mode)
{
    switch (mode) {
    case SaveChangesMode::Save:
        return kSaveModeSave;
    case SaveChangesMode::Discard:
        return kSaveModeDiscard;
    case SaveChangesMode::Prompt:
        // Prompt leaves the switch and shares the final return with any value outside the
        // enumeration, so the function always yields a valid word.
        break;
    }
    return kSaveModePrompt;
}

SaveChangesMode saveChangesModeFromText(const QString &text)
{
    if (text == kSaveModeSave)
        return SaveChangesMode::Save;
    if (text == kSaveModeDiscard)
        return SaveChangesMode::Discard;
    // Unknown or empty text ends in asking the user, never in silently saving or discarding.
    return SaveChangesMode::Prompt;
}

} // namespace quillon
