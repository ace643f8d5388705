// SPDX-License-Identifier: Apache-2.0
// The Script History window: the kept versions of one agent's script,
// newest first under the stored script itself, the differences between a
// chosen version and the stored script or between any two chosen rows, and
// a Restore button that hands the chosen version back to the command,
// which saves it through the normal save.
#pragma once

#include "agents/scriptversions.h"

#include <QDialog>
#include <optional>
#include <vector>

class QPushButton;
class QTimer;
class QTreeWidget;

namespace quillon {

class ScriptDiffView;

inline const QString kHistoryWindowTitle = QStringLiteral("Script History - %1");
inline const QString kCurrentScriptRow = QStringLiteral("Stored now");
inline const QString kVersionTitle = QStringLiteral("Version %1");
// The Change column of a row whose summary is still to come.
inline const QString kSummaryPending = QStringLiteral("...");

// One line saying what the change that replaced `older` by `newer` did, at
// a cost bounded whatever the texts: past a few hundred differing lines it
// says "more than N lines differ" rather than count them.
QString versionChangeSummary(const QString &older, const QString &newer);

class frmScriptHistory : public QDialog
{
    Q_OBJECT

public:
    explicit frmScriptHistory(QWidget *parent = nullptr);

    // `versions` newest first, as readScriptVersions gives them. The
    // newest rows have their Change summary at once, the others show
    // kSummaryPending until the event loop has had time to fill them in.
    void setHistory(const QString &agentName, const QString &current,
                    const std::vector<ScriptVersion> &versions);
    // Row 0 is the stored script, row i the version versions[i - 1].
    void selectRows(const QList<int> &rows);
    // The version Restore was pressed on, when it was.
    std::optional<ScriptVersion> restoreChoice() const { return m_restore; }

    QTreeWidget *versionsView() const { return m_list; }
    ScriptDiffView *diffView() const { return m_diff; }
    QPushButton *restoreButton() const { return m_restoreButton; }

private:
    void selectionChanged();
    void summarizeSlice();
    void summarizeNext();
    QList<int> selectedRows() const;
    QString rowText(int row) const;
    QString rowTitle(int row) const;

    QTreeWidget *m_list;
    ScriptDiffView *m_diff;
    QPushButton *m_restoreButton;
    QString m_current;
    std::vector<ScriptVersion> m_versions;
    std::optional<ScriptVersion> m_restore;
    QTimer *m_summaryTimer;
    size_t m_nextSummary = 0; // the first version without its summary yet
};

} // namespace quillon
