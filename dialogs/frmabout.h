// SPDX-License-Identifier: Apache-2.0
// The about box frmAbout: the program's version and the session's profile
// and component versions, and the way to the system information program.
// It only shows an AboutValues; readAboutValues reads them.
#pragma once

#include "dialogs/aboutvalues.h"

#include <QDialog>

class QLabel;

namespace quillon {

inline const QString kAboutCaption = QStringLiteral("About Quillon");
inline const QString kAboutTitle = QStringLiteral("Brightfen Quillon for Microsoft Exchange");
// The licence the program is distributed under, as its LICENSE file and
// its SPDX identifiers name it.
inline const QString kAboutLicense = QStringLiteral(
    "Licensed under the Apache License, Version 2.0 (SPDX: Apache-2.0).");

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner = nullptr);

    void setValues(const AboutValues &values);
    AboutValues values() const;

    // The program System Info starts first; empty: only the registry's.
    void setSysInfoProgram(const QString &program) { m_sysInfoProgram = program; }

private:
    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblProfileName = nullptr;
    QLabel *m_lblCdoVersion = nullptr;
    QLabel *m_lblOutlookVersion = nullptr;
    QString m_sysInfoProgram;
};

// The About command: shows frmAbout modally over `owner`, filled from the
// running session.
void ShowAbout(QWidget *owner, const AppGlobals &globals);

} // namespace quillon
