#pragma once

#include "a11y/AccessibleItems.h"

#include <QScrollArea>
#include <QUuid>

namespace Velmar {

class DelvoCustomStyle;
class TexturesViewport;

// The textures tab page: a scroll area with a permanent thin vertical
// scroll bar around the tinted texture tiles of the selected colour's page.
//
// The page has the focus for its tiles: the arrows, Home, End, Page Up and
// Page Down move the current tile and scroll it into view. A tile does
// nothing on a click, nor on Space or Return.
class TexturesWidget : public QScrollArea, public AccessibleItems
{
    Q_OBJECT

public:
    explicit TexturesWidget(QWidget *parent = nullptr);
    ~TexturesWidget() override;

    // Takes the background piece for the current geometry and places the
    // tiles again; run on every resize and when the page is shown.
    void updateBackground();

    TexturesViewport *texturesView() const { return texturesViewport; }

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QRect accessibleItemRect(int index) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;

public Q_SLOTS:
    // New textures and tiles.
    void selectedCollectionChanged(const QUuid &collectionId);
    // New tiles: another page maps other textures.
    void selectedPageChanged();
    // Only the tint changes.
    void selectedRowChanged();

protected:
    // Paints the focus mark in the margin around the scrolled content.
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setAccessibleTexts(const QUuid &collection);
    // Lays the tiles out across the visible width, less the scroll bar's
    // when they need more than the visible height.
    void fitContent();

    DelvoCustomStyle *scrollBarStyle;
    TexturesViewport *texturesViewport;
};

} // namespace Velmar
