// SPDX-License-Identifier: Apache-2.0
#include "dialogs/aboutvalues.h"

#include "ui/appglobals.h"

namespace quillon {

// Collects the version strings into a plain struct. The program's own version comes from build
// macros, the others from objects that may be absent or may throw, so each of those is read on its
// own and one failure does not cost the rest.
QString programVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(QUILLON_VERSION_MAJOR)
        .arg(QUILLON_VERSION_MINOR)
        .arg(QUILLON_VERSION_PATCH);
}

namespace {

template<typename Read>
QString readOrEmpty(Read read)
{
    try {
        return read();
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace

AboutValues readAboutValues(const AppGlobals &globals)
{
    AboutValues values;
    values.version = programVersion();
    // Without a session both of its values keep their default, the empty string.
    if (const Session *session = globals.gSession.get()) {
        values.profileName = readOrEmpty([session] { return session->profileName(); });
        values.cdoVersion = readOrEmpty([session] { return session->Version(); });
    }
    if (const OutlookApplication *outlook = globals.gOutlookApp.get())
        values.outlookVersion = readOrEmpty([outlook] { return outlook->Version(); });
    return values;
}

} // namespace quillon
