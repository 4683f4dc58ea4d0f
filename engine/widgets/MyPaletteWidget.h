#pragma once

#include "a11y/AccessibleItems.h"
#include "Enums.h"
#include "db/ColorEntry.h"
#include "db/ItemIndex.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QUuid>
#include <QVector>
#include <QWidget>

#include <array>

class QLineEdit;
class QMessageBox;
class QTimer;

namespace Velmar {

namespace PaletteFile {
struct Content;
}
class ImageButton;

// My palette: a grid of 6 columns by 4 rows of colour chips that the user
// fills by dropping colours from the card roller or a colour schemer,
// selects by clicking, erases, clears, saves and loads. Chips may hold
// colours of any collection. Content, selection and the grid switch live
// in the per-user settings and are read back on every collection change;
// the note (the description edit) is kept there too and read back when the
// widget is built.
//
// A cell is a QPoint (x column 0..5, y row 0..3); (-1, -1) is no cell.
//
// Keys: a current cell (the keyboard's cursor, at the first selected cell
// until a key or a click moves it), moved by the arrows without wrapping,
// Home and End (first and last cell of its row; with Control of the grid),
// Page Up and Page Down (top and bottom row). Space selects it alone as a
// click does, Control+Space adds or removes it as a Control-click does;
// Delete and Backspace empty it; Return on a filled cell selects it alone
// and asks for its colour to be used. The 24 cells are the widget's
// accessible items.
class MyPaletteWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    static constexpr int columnCount = 6;
    static constexpr int rowCount = 4;

    struct Chip
    {
        QRect rect;           // the chip's cell in widget coordinates
        DB::ItemIndex index;  // empty form for an empty chip
        QColor color = Qt::transparent;
        bool isFilled() const { return index.rowId > 0; }
    };

    // parent is the main widget.
    explicit MyPaletteWidget(QWidget *parent = nullptr);
    ~MyPaletteWidget() override;

    // The selection, in the order cells were added (row-major after a
    // reload).
    ushort selectionCount() const;
    // The i-th selected cell; (-1, -1) when i is not below selectionCount().
    QPoint selectedCell(ushort i) const;
    // Transparent for an empty chip and outside the grid.
    QColor colorAt(QPoint cell) const;
    // -1 for an empty chip and outside the grid.
    qint64 rowIdAt(QPoint cell) const;
    // The chip's own collection, page and row; the empty form for an empty
    // chip and outside the grid.
    DB::ItemIndex itemIndexAt(QPoint cell) const;
    // CODE of the chip's row; "" outside the grid, for an empty chip and
    // when the row cannot be read.
    QString colorCodeAt(QPoint cell) const;

    // The first cell, row by row, whose chip contains pos; (-1, -1) if none.
    QPoint cellAt(QPoint pos) const;
    // Geometry of the last resize: the chip's cell (null outside the grid),
    // the 24 chips with one pixel more to the right and at the bottom, and
    // the bar along the top.
    QRect chipRect(QPoint cell) const;
    QRect gridRect() const { return m_gridRect; }
    QRect barRect() const { return m_barRect; }
    // The cell under a drag in progress, (-1, -1) when none.
    QPoint dropCell() const { return m_dropCell; }
    // The description edit, for the main widget's keyboard-focus report.
    QLineEdit *lineEdit() const { return descriptionEdit; }

    // Empties every chip and its stored entry (chips), and the description
    // edit and its stored text (description). The selection stays.
    void clearPalette(bool chips, bool description);
    // Enables the buttons, and the main widget's save button, for what the
    // palette holds now.
    void updateButtons();

    // The keyboard's current cell.
    QPoint currentCell() const;
    // Cells are numbered row by row as accessible items.
    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QString accessibleItemDescription(int index) const override;
    QRect accessibleItemRect(int index) const override;
    void addAccessibleItemState(int index, QAccessible::State &state) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;

Q_SIGNALS:
    void zoomMyPaletteClicked();
    // The chips changed: a drop, an erase, a clear or a load.
    void myPaletteChanged();
    // After every left click on a cell, and after a confirmed clear.
    void myPaletteSelectionChanged();
    // A palette file was saved to path, or loaded from it (also in part).
    // Not emitted for a file that was refused or could not be written.
    void paletteFileUsed(const QString &path);
    // Return on a filled cell, which is now the only one selected: its
    // colour is to be used, as the host's select-colour button does.
    void useColorRequested();

public Q_SLOTS:
    // Reloads chips, selection and grid switch from the settings.
    void selectedCollectionChanged(const QUuid &collectionId);
    // fileFormat 0 writes the XML palette file, 1 the text export. A file
    // that cannot be written is reported in a message box.
    void savePaletteTo(PaletteFileFormat fileFormat, QString path);
    // Reads an XML palette file; expectedFileFormat is not used. A file that
    // cannot be read or is refused (no regular file, not well-formed,
    // another root, a version or system not read here), and one that lists
    // chips none of which is found, leaves the palette, its note and the
    // settings as they are and says why in a message box. A file loaded in
    // part says how many chips were left out and why.
    void loadPaletteFrom(PaletteFileFormat expectedFileFormat, QString path);
    // Puts a colour of the current collection (or of the collection of the
    // same file that the row's collection id names) into the first empty
    // cell, row by row, or into the current cell when none is empty;
    // stored as a drop is. The current cell moves onto it.
    void addColorToPalette(const DB::ColorEntry &row);
    void addColorToPalette(const QUuid &collection, const DB::ColorEntry &row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void zoomClicked();
    void eraseClicked();
    void clearClicked();
    void gridClicked(bool checked);
    void clearPaletteQuestionFinished(int button);
    void paletteDescriptionEditFinished();

private:
    Chip &chipAt(QPoint cell) { return chips[cell.y() * columnCount + cell.x()]; }
    const Chip &chipAt(QPoint cell) const { return chips[cell.y() * columnCount + cell.x()]; }
    bool isInGrid(QPoint cell) const { return gridBounds.contains(cell); }
    void fillCell(QPoint cell, const QUuid &collection, const DB::ColorEntry &entry);
    void emptyCell(QPoint cell);
    // What a left click on the cell does with these modifiers: the
    // selection rules, a repaint and myPaletteSelectionChanged.
    void clickCell(QPoint cell, Qt::KeyboardModifiers modifiers);
    // Where a key takes the current cell; the cell itself for other keys.
    void setCurrentCell(QPoint cell);
    static int itemIndex(QPoint cell) { return cell.y() * columnCount + cell.x(); }
    static QPoint cellOfItem(int index) { return QPoint(index % columnCount, index / columnCount); }
    void updateAccessibleName(const QUuid &collection);
    void updatePlaceholderText(const QUuid &collection);
    void updateDescriptionFont();
    // The warning when no chip of the file was found, with the file (%1)
    // and the reasons (%2) still to fill in.
    static QString noneLoadedText(const PaletteFile::Content &loaded);
    // One line per reason why chips of the file were left out.
    static QString leftOutReasons(const PaletteFile::Content &loaded);
    // Writes a note typed since the last write, if any.
    void writePendingDescription();
    // A window-modal warning that goes away by itself once answered.
    void showFileProblem(const QString &captionKey, const QString &text);
    // The rectangle painted around a selected or drop cell.
    static QRect outlineRect(const QRect &chip);
    QRect repaintRect(QPoint cell) const;

    QImage barImage;
    QRect m_barRect;
    ImageButton *zoomButton = nullptr;
    ImageButton *eraserButton = nullptr;
    ImageButton *trashButton = nullptr;
    ImageButton *gridButton = nullptr;
    QLineEdit *descriptionEdit = nullptr;
    // Restarted by every key: the note reaches the file once the typing
    // pauses, not once per key.
    QTimer *descriptionWriteTimer = nullptr;
    QMessageBox *clearQuestion = nullptr;
    std::array<Chip, columnCount * rowCount> chips;
    QRect m_gridRect;
    QVector<QPoint> selection;
    const QRect gridBounds;
    QPoint m_dropCell;
    QPoint dragStartPosition;
    // The filled chip under the last left press, (-1, -1) when it hit none.
    // A drag carries this chip, not the one under the pointer.
    QPoint pressedCell;
    // The keyboard's current cell, (-1, -1) until a key or click sets it.
    QPoint cursorCell;
};

} // namespace Velmar
