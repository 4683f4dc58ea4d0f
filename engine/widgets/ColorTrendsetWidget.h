#pragma once

#include "a11y/AccessibleItems.h"
#include "db/ColorEntry.h"

#include <QScrollArea>
#include <QUuid>

namespace Velmar {

class ColorTrendsetViewport;
class DelvoCustomStyle;

// The colour-trend tab page: a scroll area with a permanent thin vertical
// scroll bar around the groups of the current collection, on the piece of
// the main background that lies behind it.
//
// The page has the focus for its content: the arrows, Home, End, Page Up
// and Page Down move the content's current item and scroll it into view;
// Space and Return act on it as a click does on a header; on a chip they,
// Insert and "+" put its colour into My palette.
class ColorTrendsetWidget : public QScrollArea, public AccessibleItems
{
    Q_OBJECT

public:
    explicit ColorTrendsetWidget(QWidget *parent = nullptr);
    ~ColorTrendsetWidget() override;

    // Takes the background piece for the current geometry and lays the
    // groups out again; run on every resize and when the page is shown.
    void updateBackground();

    ColorTrendsetViewport *trendsetView() const { return trendsetViewport; }

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QRect accessibleItemRect(int index) const override;
    void addAccessibleItemState(int index, QAccessible::State &state) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;

Q_SIGNALS:
    // A chip's colour for My palette, by keyboard.
    void colorForMyPaletteRequested(const DB::ColorEntry &row);

public Q_SLOTS:
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    // Paints the focus mark in the margin around the scrolled content.
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showCurrentItem();

    DelvoCustomStyle *scrollBarStyle;
    ColorTrendsetViewport *trendsetViewport;
};

} // namespace Velmar
