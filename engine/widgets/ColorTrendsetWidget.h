#pragma once

#include <QScrollArea>
#include <QUuid>

namespace Velmar {

class ColorTrendsetViewport;
class DelvoCustomStyle;

// The colour-trend tab page: a scroll area with a permanent thin vertical
// scroll bar around the groups of the current collection, on the piece of
// the main background that lies behind it.
class ColorTrendsetWidget : public QScrollArea
{
    Q_OBJECT

public:
    explicit ColorTrendsetWidget(QWidget *parent = nullptr);
    ~ColorTrendsetWidget() override;

    // Takes the background piece for the current geometry and lays the
    // groups out again; run on every resize and when the page is shown.
    void updateBackground();

    ColorTrendsetViewport *trendsetView() const { return trendsetViewport; }

public Q_SLOTS:
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    // Paints the focus mark in the margin around the scrolled content.
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DelvoCustomStyle *scrollBarStyle;
    ColorTrendsetViewport *trendsetViewport;
};

} // namespace Velmar
