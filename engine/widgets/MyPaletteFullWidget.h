#pragma once

#include "a11y/AccessibleItems.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QUuid>
#include <QWidget>

class QSlider;

namespace Velmar {

class DelvoCustomStyle;
class ImageButton;

// My palette's 24 chips shown large on a grey background whose level the
// slider sets (255 at its left end, 0 at its right end). A press on a
// filled cell shows that colour alone over the whole grid area until the
// next press. The chips are read from the per-user settings on every paint,
// so the view needs no link to My palette itself.
//
// Keys: a current cell moved by the arrows (no wrapping), Home and End
// (first and last cell of its row; with Control of the grid); Space and
// Return do what a press on it does. The 24 cells are accessible items.
class MyPaletteFullWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    static constexpr int columnCount = 6;
    static constexpr int rowCount = 4;
    static constexpr int gridLeft = 64;
    static constexpr int defaultGrey = 176;

    // parent is the main widget.
    explicit MyPaletteFullWidget(QWidget *parent = nullptr);
    ~MyPaletteFullWidget() override;

    // Geometry of the last resize.
    QRect barRect() const { return m_barRect; }
    QRect gridRect() const { return m_gridRect; }
    // The cell's rectangle as painted; null outside the grid.
    QRect cellRect(QPoint cell) const;
    // The cell (x column, y row) under pos, (-1, -1) outside the grid.
    QPoint cellAt(QPoint pos) const;
    // Transparent while the grid is shown.
    QColor zoomedColor() const { return m_zoomedColor; }
    // The keyboard's current cell.
    QPoint currentCell() const { return m_currentCell; }

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QString accessibleItemDescription(int index) const override;
    QRect accessibleItemRect(int index) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;

Q_SIGNALS:
    void backButtonClicked();

public Q_SLOTS:
    // Repaints; the view follows no collection of its own.
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    // The view covers the whole picker: Tab stays on its own controls.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void backClicked();
    void backgroundColorSliderValueChanged(int value);

private:
    // The back button (name and tooltip) and the slider, in the collection's language.
    void nameControls(const QUuid &collection);
    // The stored chip's colour, or false when the cell is empty or its row
    // cannot be read.
    static bool storedColor(QPoint cell, QColor &color);
    // What a press on the cell does: zooms a filled cell, or ends a zoom.
    void pressCell(QPoint cell);
    void setCurrentCell(QPoint cell);

    QImage barImage;
    QRect m_barRect;
    ImageButton *backButton = nullptr;
    QSlider *slider = nullptr;
    DelvoCustomStyle *sliderStyle = nullptr;
    QColor m_zoomedColor = Qt::transparent;
    QRect m_gridRect;
    int cellWidth = 0;
    int cellHeight = 0;
    QPoint m_currentCell = QPoint(0, 0);
};

} // namespace Velmar
