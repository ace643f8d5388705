// SPDX-License-Identifier: Apache-2.0
// The grid control.
#include "grids/grid.h"

#include "grids/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace quillon {

namespace {

// Paints check-box cells with the box in the middle of the cell; Qt's own
// delegate puts it at the left edge. A cell shows on one line, its line
// breaks as blanks: the rows keep one height.
class CentredCheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return gridCellText(value);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Only cells whose model supplies a check state are painted here; the rest go to Qt's
        // delegate unchanged.
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The cell's background and selection without its own check box.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        // Without text and check box, the item control draws just the cell's background and
        // selection, and the box is painted over it.
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        QStyleOptionViewItem box = option;
        box.rect = QRect(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
        // The box gets the style's own indicator size and is then centred: 13 pixels wide in a
        // cell 61 wide, it starts 24 pixels from the cell's left edge.
        box.rect.moveCenter(option.rect.center());
        box.state = option.state & ~QStyle::State_HasFocus;
        // Anything but Checked, a partial check included, is drawn as an empty box.
        box.state |= state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }
};

} // namespace

// The caption strip is a child of the grid and not of the viewport, so it stays in place while the
// cells scroll.
Grid::Grid(QWidget *parent)
    : QTableView(parent), m_model(new GridModel(this)), m_captionStrip(new QLabel(this))
{
    m_captionStrip->setObjectName(QStringLiteral("gridCaption"));
    m_captionStrip->setAlignment(Qt::AlignCenter);
    m_captionStrip->setAutoFillBackground(true);
    m_captionStrip->setBackgroundRole(QPalette::Button);
    m_captionStrip->setForegroundRole(QPalette::ButtonText);
    m_captionStrip->hide();
    setModel(m_model);
    setItemDelegate(new CentredCheckDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Arrows move through the cells; Tab goes on to the window's buttons
    // instead of walking the cells, which would trap the keyboard here.
    setTabKeyNavigation(false);
    // Row heights are fixed, so the user cannot drag them and they follow the cell font: its
    // height plus 4 pixels. stepFont repeats this sum when the size changes.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Columns set on the model directly get their widths and hidden state
    // here too.
    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::applyColumns);
}

void Grid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    // Repeating this after a model reset does no harm, since applyColumns derives everything from
    // the model's list.
    applyColumns();
}

void Grid::applyColumns()
{
    const QList<GridColumn> &columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn &column = columns.at(c);
        // Set for shown columns as well as hidden ones, so that a column hidden by an earlier list
        // appears again.
        setColumnHidden(c, column.isHidden());
        if (!column.isHidden())
            setColumnWidth(c, column.widthTwips == GridColumn::kDefaultWidth
                                  ? horizontalHeader()->defaultSectionSize()
                                  : twipsToPixels(column.widthTwips));
    }
}

void Grid::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    // Stored before updateGeometries runs, because that method checks m_caption to decide whether
    // to make room for the strip.
    m_caption = caption;
    m_captionStrip->setText(caption);
    m_captionStrip->setVisible(!caption.isEmpty());
    updateGeometries();
    Q_EMIT captionChanged(caption);
}

QFont Grid::headingFont() const
{
    return horizontalHeader()->font();
}

void Grid::setHeadingFont(const QFont &font)
{
    horizontalHeader()->setFont(font);
}

void Grid::stepFont(FontKey key)
{
    QFont cells = font();
    if (const auto size = steppedFontSize(key, cells.pointSizeF())) {
        cells.setPointSizeF(*size);
        setFont(cells);
        verticalHeader()->setDefaultSectionSize(QFontMetrics(cells).height() + 4);
    }
    // The headings take the cells' size even when the step was refused, and keep the rest of their
    // font. With cells at 10 and headings at 12, F6 brings both to 9.
    QFont heading = headingFont();
    heading.setPointSizeF(cells.pointSizeF());
    setHeadingFont(heading);
}

int Grid::currentRow() const
{
    const QModelIndex current = currentIndex();
    // -1 stands for no current row; keyPressEvent tests for it before emitting.
    return current.isValid() ? current.row() : -1;
}

int Grid::twipsToPixels(int twips) const
{
    return twipsToPixelsX(this, twips);
}

void Grid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_caption.isEmpty())
        return;
    // The table placed its headings and the viewport for a view without a
    // strip; everything below the frame's top moves down by the strip.
    const int strip = m_captionStrip->sizeHint().height();
    const QMargins margins = viewportMargins();
    const int headingHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    // Changing the margins resizes the viewport, which can lead back into this method, so they are
    // set only when they differ.
    if (margins.top() != headingHeight + strip)
        setViewportMargins(margins.left(), headingHeight + strip, margins.right(), margins.bottom());
    const QRect area = viewport()->geometry();
    // With a frame of 1 pixel, a strip of 18 and headings of 24, the viewport starts at 43 and the
    // headings at 19, directly below the strip.
    const int headingTop = area.top() - headingHeight;
    horizontalHeader()->setGeometry(area.left(), headingTop, area.width(), headingHeight);
    // The row selectors stand to the left of the cells, or to their right in a right-to-left
    // layout; the 1 is there because QRect's right() is the last pixel inside.
    verticalHeader()->setGeometry(isRightToLeft() ? area.right() + 1 : area.left() - margins.left(),
                                  area.top(), verticalHeader()->width(), area.height());
    // The corner button over the row selectors follows the headings down.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Qt gives no access to this button, so it is recognised by its base class. Widgets placed
        // in cells belong to the viewport and are not among the direct children.
        if (child->inherits("QAbstractButton"))
            child->move(child->x(), headingTop);
    }
    const QRect inside = contentsRect();
    m_captionStrip->setGeometry(inside.left(), inside.top(), inside.width(), strip);
    m_captionStrip->raise();
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is ignored; Enter with Shift, Ctrl or
    // Alt goes on to the table.
    if (enter && m_enterActs && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        const int row = currentRow();
        if (row >= 0)
            Q_EMIT rowEntered(row);
        // Enter ends here even without a current row, so it does not travel on to the window and
        // press its default button.
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::keyReleaseEvent(QKeyEvent *event)
{
    // A held key sends repeated releases; skipping those makes one press one step, however long it
    // lasts.
    if (m_fontKeys && !event->isAutoRepeat()
        && (event->key() == Qt::Key_F6 || event->key() == Qt::Key_F7)) {
        stepFont(event->key() == Qt::Key_F6 ? FontKey::Decrease : FontKey::Increase);
        event->accept();
        return;
    }
    QTableView::keyReleaseEvent(event);
}

} // namespace quillon
