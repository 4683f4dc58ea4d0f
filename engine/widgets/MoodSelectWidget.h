#pragma once

#include "a11y/AccessibleItems.h"
#include "Enums.h"

#include <QImage>
#include <QLine>
#include <QRect>
#include <QUuid>
#include <QWidget>

#include <array>

namespace Velmar {

// The filter box beside the colour wheel. For normal cards: six mood
// buttons (fresh, calm, warm, rich in a row; off-white over neutral in a
// column), an all-moods check box and, when the collection has an exterior
// filter, an exterior-colours check box. For Sintara cards: one check box
// that hides the MTO colours. The widget keeps no filter: it reads the
// stored mood, exterior and MTO flags of the current collection whenever it
// paints or is pressed, and reports the user's choices for the main widget
// to store. A mood the current filter finds no card of is marked and
// refused. Its size follows from its content and is fixed by relayout().
//
// By keyboard the box has a current cell (a cursor, not the filter): the
// six moods in their visual order, then the all-moods and the exterior
// boxes; for Sintara cards the MTO box alone. Arrows, Home and End move
// it, Space and Return press it as a click does. Screen readers see each
// cell as a radio button or check box.
//
// Rectangles have inclusive right and bottom edges.
class MoodSelectWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    explicit MoodSelectWidget(QWidget *parent = nullptr);
    ~MoodSelectWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Lays the content out for the current collection and fixes the size,
    // unless the geometry is still the one of the last layout.
    void relayout();

    // The geometry of the last layout, shared by painting, hit-testing and
    // tests. Null until a layout of a card type that uses it.
    QRect moodRect(Mood mood) const;
    QRect allMoodsCell() const { return allMoodsRect; }
    QRect exteriorCell() const { return exteriorRect; }
    QRect mtoCell() const { return mtoRect; }
    QLine rowSeparator() const { return rowLine; }
    QLine columnSeparator() const { return columnLine; }
    QLine exteriorSeparator() const { return exteriorLine; }
    QImage tickImage() const { return tick; }
    QImage disabledMarkImage() const { return disabledMark; }
    // The image a mood button shows in the given state.
    QImage moodImage(Mood mood, bool selected) const;

    // The keyboard's current cell, counted as accessibleItemRect counts
    // them; -1 without cells.
    int currentCell() const;
    // The tooltip of a mood: the collection's, or for a mood the filter
    // finds no card of, what is missing; plain text.
    QString moodToolTip(Mood mood) const;

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QString accessibleItemDescription(int index) const override;
    // Cells in keyboard order: fresh, calm, warm, rich, off-white,
    // neutral, all moods, exterior (when shown); the MTO box alone for
    // Sintara cards.
    QRect accessibleItemRect(int index) const override;
    QAccessible::Role accessibleItemRole(int index) const override;
    void addAccessibleItemState(int index, QAccessible::State &state) const override;
    int accessibleCurrentItem() const override { return currentCell(); }
    void activateAccessibleItem(int index) override;
    QAccessible::Role accessibleItemsRole() const override { return QAccessible::Grouping; }

Q_SIGNALS:
    void moodFilterChangedInteractively(Mood newMood);
    void exteriorFilterChangedInteractively(bool exterior);
    void showMtoChangedInteractively(bool showMto);

public Q_SLOTS:
    // Reloads the images and lays out again for the current collection.
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Button slots in layout order: fresh, calm, warm, rich, off-white,
    // neutral.
    static constexpr int moodCount = 6;
    static int slotOf(Mood mood);

    void loadImages();
    // A check box cell of that text with the tick on its left.
    QSize checkCellSize(const QString &text) const;
    QRect checkTextRect(const QRect &cell) const;
    void drawCheckBox(QPainter &painter, const QRect &cell, const QString &text, bool ticked) const;
    // The pointing hand over anything that reacts to a press.
    bool isActiveAt(const QPoint &pos) const;
    void updateCursor(const QPoint &pos);
    // The cell under pos, -1 for none; a cell's press as a click does it.
    int cellAt(const QPoint &pos) const;
    void pressCell(int cell);
    // Mood of a cell, 0 for the check boxes.
    Mood moodOfCell(int cell) const;
    bool moodUsable(Mood mood) const;
    void setCurrentCell(int cell);
    void updateAccessibleName();

    std::array<QImage, moodCount> normalImages;
    std::array<QImage, moodCount> selectedImages;
    QImage tick;
    QImage disabledMark;
    QRect savedGeometry;
    std::array<QRect, moodCount> moodRects;
    QRect allMoodsRect;
    QRect exteriorRect;
    QRect mtoRect;
    QLine rowLine;
    QLine columnLine;
    QLine exteriorLine;
    // -1 until the keyboard or a click sets it: then the stored mood.
    int keyCursor = -1;
};

} // namespace Velmar
