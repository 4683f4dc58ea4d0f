#pragma once

#include "a11y/AccessibleItems.h"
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
//
// By keyboard the bar has a current tab of its own (a cursor, not the
// shown page): Left/Right, Home/End move it, Space/Return choose it as a
// click does. Screen readers see a page tab list with one tab per caption.
class TabBarWidget : public QWidget, public AccessibleItems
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

    // The keyboard's current tab, an index into pages(); -1 without tabs.
    int currentTab() const;
    // Chooses the shown tab step places after (before, for a negative
    // step) the stored page, wrapping, as a click on it would; the first
    // tab when no shown tab is stored. Nothing while the bar is hidden.
    void selectAdjacentTab(int step);

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QRect accessibleItemRect(int index) const override;
    QAccessible::Role accessibleItemRole(int index) const override;
    void addAccessibleItemState(int index, QAccessible::State &state) const override;
    int accessibleCurrentItem() const override { return currentTab(); }
    void activateAccessibleItem(int index) override;
    QAccessible::Role accessibleItemsRole() const override { return QAccessible::PageTabList; }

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
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void loadCollection(const QUuid &collection);
    // n counts the shown tabs from 1.
    void switchToTab(int n);
    // The first shown page whose painted tab contains pos, else 0.
    int pageAt(const QPoint &pos) const;
    // Where a key moves the current tab; the same index for keys that do
    // not move it.
    // Asks the main widget for the page and tells a reader the new tab.
    void selectPage(int page);
    void setCurrentTab(int index);
    // Index in pages() of the stored page, -1 when it is not shown.
    int storedTab() const;

    QImage m_background;
    QHash<int, TabInfo> m_tabs;
    QVector<int> m_pages;
    // -1 until the keyboard moves it: then the stored page's tab.
    int m_cursor = -1;
};

} // namespace Velmar
