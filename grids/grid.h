// SPDX-License-Identifier: Apache-2.0
// The grid control of the grid windows and the installation tab (objectName
// SSDBGrid1 or SSDBTarget, given by the window): a table view over one
// GridModel, with captions and widths in twips, hidden and centred
// check-box columns, an optional caption strip text and the F6/F7 font keys.
#pragma once

#include "grids/fontsteps.h"
#include "grids/gridmodel.h"

#include <QTableView>

class QLabel;

namespace quillon {

class Grid : public QTableView
{
    Q_OBJECT
public:
    explicit Grid(QWidget *parent = nullptr);

    GridModel *rows() const { return m_model; }
    // Sets the model's columns and the view's widths and hidden columns.
    void setColumns(const QList<GridColumn> &columns);
    // Empties the grid, keeping its columns.
    void clear() { m_model->clear(); }

    // The grid caption: the title strip above the column headings that the
    // route map and the process list give their grid (objectName
    // "gridCaption"), and what their printout shows at the left of its
    // header. Empty: no strip.
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    // The cell font; the column headings keep their own font but follow its
    // size whenever a font key is used.
    QFont cellFont() const { return font(); }
    void setCellFont(const QFont &font) { setFont(font); }
    QFont headingFont() const;
    void setHeadingFont(const QFont &font);

    // F6 and F7 released in the grid step the cell font, when switched on
    // (three of the four grid windows have them).
    void setFontKeysEnabled(bool on) { m_fontKeys = on; }
    bool fontKeysEnabled() const { return m_fontKeys; }
    // One key's effect: the cell font steps (or stays at a limit) and the
    // heading font takes its size either way.
    void stepFont(FontKey key);

    // The current row, -1 without one.
    int currentRow() const;

    // Enter in the grid: when switched on, it acts on the current row as a
    // double click does (rowEntered); otherwise it goes on to the window,
    // whose default button takes it.
    void setEnterActsOnRow(bool on) { m_enterActs = on; }

    int twipsToPixels(int twips) const;

Q_SIGNALS:
    void captionChanged(const QString &caption);
    void rowEntered(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void updateGeometries() override;

private:
    void applyColumns();

    GridModel *m_model = nullptr;
    QString m_caption;
    QLabel *m_captionStrip = nullptr;
    bool m_fontKeys = false;
    bool m_enterActs = false;
};

} // namespace quillon
