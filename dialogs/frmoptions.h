// SPDX-License-Identifier: Apache-2.0
// frmOptions ("Options"): the editor, the "Other" editor's path, the
// default directory, the print dialogs and the save mode. It shows and
// edits an OptionsForm; the settings change only through ShowOptions's OK.
#pragma once

#include "dialogs/optionsform.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace quillon {

struct AppGlobals;

inline const QString kOptionsCaption = QStringLiteral("Options");
inline const QString kFindOtherTitle = QStringLiteral("Select Other Script Editor");
// Programs here carry no extension, so Find offers every file and takes
// only one that can be run.
inline const QString kFindOtherFilter = QStringLiteral("All Files (*)|*");
inline const QString kNotAProgram = QStringLiteral("is not a program that can be run.");
// OK with "Other" chosen and no program named.
inline const QString kOtherNeedsAProgram = QStringLiteral(
    "The Other editor needs a program: type its path under Path to Other, or choose it with "
    "Find.");

class frmOptions : public QDialog
{
    Q_OBJECT
public:
    frmOptions(const OptionsForm &form, QString programDir, QWidget *owner = nullptr);

    OptionsForm form() const;
    void setForm(const OptionsForm &form);

    void cmdFind_Click();
    void cmdModify_Click();
    // Closes the dialog, unless "Other" is chosen without a program it can
    // start: then it says so and the path's box takes the focus.
    void cmdOK_Click();

private:
    void cmbEditor_Closed(int index);

    QString m_programDir;
    QRadioButton *m_optSave = nullptr;
    QRadioButton *m_optPrompt = nullptr;
    QRadioButton *m_optDiscard = nullptr;
    QCheckBox *m_chkPrintDialogs = nullptr;
    QLineEdit *m_txtLocation = nullptr;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_cmbEditor = nullptr;
    QLabel *m_lblOther = nullptr;
    QLineEdit *m_txtOther = nullptr;
    QPushButton *m_cmdFind = nullptr;
};

// The Options command: the dialog, modal over `owner`, opened from the
// settings in memory; OK changes them there (they are written at exit).
void ShowOptions(QWidget *owner, AppGlobals &globals);

} // namespace quillon
