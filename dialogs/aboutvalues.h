// SPDX-License-Identifier: Apache-2.0
// What the about box shows, read without a window: the program's version
// and the profile and component versions of the running session. A value
// that cannot be read stays empty.
#pragma once

#include <QString>

namespace quillon {

struct AppGlobals;

// The program's version from the build, major.minor.revision.
QString programVersion();

struct AboutValues
{
    QString version;
    QString profileName;
    QString cdoVersion;
    QString outlookVersion;
    bool operator==(const AboutValues &) const = default;
};

AboutValues readAboutValues(const AppGlobals &globals);

} // namespace quillon
