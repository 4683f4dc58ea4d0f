#pragma once

#include "Enums.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QVector>
#include <QWidget>

class QFont;

namespace Velmar {

// The row of page tabs above the tab pages: colour schemes, products,
// Trendset groups and textures, as far as the current collection allows
// them and in the order its settings give. The bar keeps no current page:
// it paints the stored tab page of the current collection as selected and
// reports a choice (a click, or Ctrl+T followed by Ctrl+1 .. Ctrl+4 for the
// first four tabs) for the main widget to store.
class TabBarWidget : public QWidget
{
    Q_OBJECT

public:
    struct TabInfo
    {
        QRect rect;      // as last painted; null until then
        QString caption;
    };

    // The tab rectangles for captions of those widths, left to right from
    // x = 1, each caption width + 32 pixels wide and the bar's full height;
    // rectangles have inclusive right and bottom edges.
    static QVector<QRect> tabRectsFor(const QVector<int> &captionWidths, int height);
    // Width of a caption in the font, as one line.
    static int captionWidth(const QFont &font, const QString &caption);
    // The caption widths cut so that every tab fits a bar of that width:
    // the widest captions give way first, down to an equal share; widths
    // that fit come back unchanged.
    static QVector<int> fittedCaptionWidths(const QVector<int> &captionWidths, int barWidth);
    // The shown pages: each entry of order that is one of the four pages and
    // whose bit the collection allows, once; an empty order means every
    // page in bit order.
    static QVector<int> shownPages(const QVector<int> &order, int available);

    explicit TabBarWidget(QWidget *parent = nullptr);
    ~TabBarWidget() override;

    // The pages shown, left to right.
    QVector<int> pages() const { return m_pages; }
    // The tab of a page as last painted; a null rect before any paint.
    TabInfo tab(int page) const { return m_tabs.value(page); }
    QImage background() const { return m_background; }

Q_SIGNALS:
    // A tab was clicked (also the current one), or a chord chose another
    // page than the current one.
    void tabPageSelected(TabBarPage newPage);

public Q_SLOTS:
    // Reloads background, captions and the shown pages; the tab rectangles
    // are forgotten until the next paint.
    void selectedCollectionChanged(const QUuid &collectionId);

protected Q_SLOTS:
    void switchToTab1();
    void switchToTab2();
    void switchToTab3();
    void switchToTab4();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadCollection(const QUuid &collection);
    // n counts the shown tabs from 1.
    void switchToTab(int n);
    // The first shown page whose painted tab contains pos, else 0.
    int pageAt(const QPoint &pos) const;

    QImage m_background;
    QHash<int, TabInfo> m_tabs;
    QVector<int> m_pages;
};

} // namespace Velmar
