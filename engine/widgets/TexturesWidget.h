#pragma once

#include <QScrollArea>
#include <QUuid>

namespace Velmar {

class DelvoCustomStyle;
class TexturesViewport;

// The textures tab page: a scroll area with a permanent thin vertical
// scroll bar around the tinted texture tiles of the selected colour's page.
class TexturesWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit TexturesWidget(QWidget *parent = nullptr);
    ~TexturesWidget() override;

    // Takes the background piece for the current geometry and places the
    // tiles again; run on every resize and when the page is shown.
    void updateBackground();

    TexturesViewport *texturesView() const { return texturesViewport; }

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

private:
    DelvoCustomStyle *scrollBarStyle;
    TexturesViewport *texturesViewport;
};

} // namespace Velmar
