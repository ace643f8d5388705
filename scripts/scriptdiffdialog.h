// SPDX-License-Identifier: Apache-2.0
// A modal window showing the differences between two script texts, side by
// side or unified, changed lines marked by colour and by a sign column so
// that they read the same in any palette and without colour.
#pragma once

#include "textedit/linediff.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace quillon {

inline const QString kDiffWindowTitle = QStringLiteral("Script Differences");
inline const QString kDiffUnified = QStringLiteral("&Unified");

// The differences themselves, for the dialog and the history window.
class ScriptDiffView : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptDiffView(QWidget *parent = nullptr);

    // Shows `oldText` (headed `oldTitle`) against `newText`.
    void setTexts(const QString &oldTitle, const QString &oldText, const QString &newTitle,
                  const QString &newText);
    void clear();
    void setUnified(bool unified);
    bool unified() const;
    // The rows as shown: one item per row. Side by side the columns are
    // sign, old line, old text, new line, new text; unified they are sign,
    // old line, new line, text.
    QTreeWidget *rowsView() const { return m_rows; }
    QString summaryText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void balanceColumns();

    QLabel *m_summary;
    QCheckBox *m_unified;
    QTreeWidget *m_rows;
    QString m_oldTitle, m_newTitle;
    LineDiff m_diff{QString(), QString()};
};

class ScriptDiffDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScriptDiffDialog(QWidget *parent = nullptr);
    ScriptDiffView *view() const { return m_view; }

    // Shows the dialog modally over `parent`.
    static void show(QWidget *parent, const QString &oldTitle, const QString &oldText,
                     const QString &newTitle, const QString &newText);

private:
    ScriptDiffView *m_view;
};

// The sign the views mark a row with: " " same, "-" removed, "+" added,
// "~" changed.
QString diffSign(DiffRow::Kind kind);

} // namespace quillon
