/*
 * Draws a horizontal bar of page tabs for the current collection and reports which page the user
 * selects. loadCollection reads the captions and builds m_pages, the shown pages in the
 * collection's order filtered by what it makes available. Each paint works out tab rectangles from
 * caption widths fitted to the bar and stores them in m_tabs, where pageAt, tooltips and
 * accessibility later read them. The selected page is kept in Settings, while m_cursor is the
 * keyboard's tab. Clicks, keys, Ctrl+T shortcuts and accessibility all end in selectPage, which
 * emits tabPageSelected.
 */
#include "TabBarWidget.h"

#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/HtmlText.h"
#include "util/ThemeLookups.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>

namespace Velmar {

namespace {

const QSize backgroundFallbackSize(30, 30);
const QColor lineColor(188, 188, 188);
// Alpha 178 keeps the bar background partly visible through the selected tab.
const QColor currentFill(255, 255, 255, 178);
const QColor currentCaption(55, 55, 55);
const QColor otherCaption(128, 128, 128);

struct PageCaption
{
    int page;
    const char *key;
};

// These four are the only pages the bar knows. isPage checks against this table, and
// loadCollection reads a caption for each.
const PageCaption pageCaptions[] = {
    {PageOfColorSchemes, "tab.bar.color.schemes.caption"},
    {PageOfProducts, "tab.bar.products.caption"},
    {PageOfColorTrendset, "tab.bar.color.trendset.caption"},
    {PageOfTextures, "tab.bar.textures.caption"},
};

bool isPage(int value)
{
    for (const PageCaption &entry : pageCaptions) {
        if (entry.page == value)
            return true;
    }
    return false;
}

} // namespace

// Each tab is its caption plus 32 pixels wide, and each tab starts right after the one before. For
// widths {50, 70} and height 24, the tabs span x 1..82 and 83..154, each on rows 0..23.
QVector<QRect> TabBarWidget::tabRectsFor(const QVector<int> &captionWidths, int height)
{
    QVector<QRect> rects;
    rects.reserve(captionWidths.size());
    int left = 1;
    for (int width : captionWidths) {
        const QRect rect(QPoint(left, 0), QPoint(left + width + 31, height - 1));
        rects.append(rect);
        left = rect.right() + 1;
    }
    return rects;
}

int TabBarWidget::captionWidth(const QFont &font, const QString &caption)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, caption).width();
}

// For widths {40, 100, 200} and a 300-pixel bar, room is 300 - 1 - 96 = 203. In sorted order, 40
// fits a share of 203 / 3 = 67, which leaves 163. Then 100 exceeds 163 / 2 = 81, so the cap is 81
// and the result is {40, 81, 81}. With no room, the cap is 0 and each caption is cut to nothing.
QVector<int> TabBarWidget::fittedCaptionWidths(const QVector<int> &captionWidths, int barWidth)
{
    const int n = int(captionWidths.size());
    // Each tab takes 32 pixels beside its caption; the bar's first pixel
    // is its left line.
    int room = qMax(0, barWidth - 1 - 32 * n);
    int total = 0;
    for (int width : captionWidths)
        total += width;
    if (total <= room)
        return captionWidths;
    // The largest cap that the captions, each cut to it, share the room by.
    QVector<int> sorted = captionWidths;
    std::sort(sorted.begin(), sorted.end());
    int cap = 0;
    for (int i = 0; i < n; ++i) {
        const int share = room / (n - i);
        if (sorted.at(i) > share) {
            cap = share;
            break;
        }
        room -= sorted.at(i);
    }
    QVector<int> fitted;
    fitted.reserve(n);
    for (int width : captionWidths)
        fitted.append(qMin(width, cap));
    return fitted;
}

QVector<int> TabBarWidget::shownPages(const QVector<int> &order, int available)
{
    // An empty order from the collection means all four pages in their default order.
    const QVector<int> pagesInOrder =
        order.isEmpty() ? QVector<int> {PageOfColorSchemes, PageOfProducts, PageOfColorTrendset, PageOfTextures}
                        : order;
    QVector<int> shown;
    for (int page : pagesInOrder) {
        // A combination of bits, or a number that names no page, would be a
        // tab without caption that selects nothing the main widget can show;
        // a second tab of the same page could never be clicked.
        if (isPage(page) && (page & available) == page && !shown.contains(page))
            shown.append(page);
    }
    return shown;
}

TabBarWidget::TabBarWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    loadCollection(Settings::lastUsedCollection());
    setFont(regularFont(3));

    // triggered() carries no argument, so each digit needs its own slot.
    const char *const tabSlots[] = {SLOT(switchToTab1()), SLOT(switchToTab2()), SLOT(switchToTab3()),
                                 SLOT(switchToTab4())};
    for (int digit = 1; digit <= 4; ++digit) {
        auto *action = new QAction(this);
        const auto digitKey = Qt::Key(Qt::Key_0 + digit);
        // A two-stroke shortcut: Ctrl+T, then Ctrl+digit, picks the digit-th shown tab.
        action->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_T),
                                         QKeyCombination(Qt::ControlModifier, digitKey)));
        connect(action, SIGNAL(triggered()), this, tabSlots[digit - 1]);
        addAction(action);
    }
    enableAccessibleItems(this);
}

TabBarWidget::~TabBarWidget() = default;

void TabBarWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    loadCollection(collectionId);
}

void TabBarWidget::loadCollection(const QUuid &collection)
{
    m_background = globalThemeImage(QStringLiteral("image.widget.bar.background"), backgroundFallbackSize);
    m_tabs.clear();
    for (const PageCaption &entry : pageCaptions)
        m_tabs.insert(entry.page, TabInfo {QRect(), localized(collection, QString::fromLatin1(entry.key))});
    m_pages = shownPages(CollectionSettings::tabBarPages(collection),
                         CollectionSettings::availableTabBarPages(collection));
    // With no cursor, the keyboard again starts from the stored page.
    m_cursor = -1;
    setAccessibleName(localizedOr(collection, QStringLiteral("accessible.tabbar"), QStringLiteral("Pages")));
    update();
}

void TabBarWidget::switchToTab1()
{
    switchToTab(1);
}

void TabBarWidget::switchToTab2()
{
    switchToTab(2);
}

void TabBarWidget::switchToTab3()
{
    switchToTab(3);
}

void TabBarWidget::switchToTab4()
{
    switchToTab(4);
}

void TabBarWidget::switchToTab(int n)
{
    // n counts shown tabs from 1. Unlike a click, a shortcut to the page already stored emits
    // nothing.
    if (!isVisible() || n < 1 || n > m_pages.size())
        return;
    const int page = m_pages.at(n - 1);
    if (page == Settings::tabPageIndex(Settings::lastUsedCollection()))
        return;
    selectPage(page);
}

int TabBarWidget::storedTab() const
{
    // Gives -1 when the stored page is not among the shown ones.
    return m_pages.indexOf(Settings::tabPageIndex(Settings::lastUsedCollection()));
}

int TabBarWidget::currentTab() const
{
    if (m_pages.isEmpty())
        return -1;
    // If no key has moved the cursor yet, the stored tab is used, or tab 0 when the stored page is
    // hidden.
    if (m_cursor < 0)
        return std::max(storedTab(), 0);
    // Clamped so that the index always falls within m_pages.
    return std::min(m_cursor, int(m_pages.size()) - 1);
}

void TabBarWidget::selectAdjacentTab(int step)
{
    if (!isVisible() || m_pages.isEmpty())
        return;
    const int count = int(m_pages.size());
    const int stored = storedTab();
    // The index wraps around: with 4 tabs, stored 0 and step -1 give ((-1 % 4) + 4) % 4 = 3. If
    // the stored page is hidden, the first tab is used.
    const int index = stored < 0 ? 0 : ((stored + step) % count + count) % count;
    setCurrentTab(index);
    // The path of a click: the main widget ignores the page it shows.
    selectPage(m_pages.at(index));
}

void TabBarWidget::setCurrentTab(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    // A repaint and an announcement happen only when the index actually changes, so repeated keys
    // at an end stay silent.
    const bool moved = index != currentTab();
    m_cursor = index;
    if (moved) {
        update();
        announceCurrentItem(this, index);
    }
}

void TabBarWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    switch (m_pages.isEmpty() ? ItemKeyAction::None : key.action) {
    case ItemKeyAction::Move:
        // Up and Down leave the bar's row to the page's neighbours.
        if (key.key != Qt::Key_Left && key.key != Qt::Key_Right && key.key != Qt::Key_Home
            && key.key != Qt::Key_End)
            break;
        setCurrentTab(steppedItem(currentTab(), int(m_pages.size()), key.key, ItemRow::Row, true));
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Activate:
        activateAccessibleItem(currentTab());
        takeItemKey(this, event);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TabBarWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

int TabBarWidget::accessibleItemCount() const
{
    return int(m_pages.size());
}

QString TabBarWidget::accessibleItemName(int index) const
{
    // An out-of-range index makes value() give 0, the same value pageAt uses for no tab.
    return m_tabs.value(m_pages.value(index)).caption;
}

QRect TabBarWidget::accessibleItemRect(int index) const
{
    // This is the rectangle from the last paint, so it is null before the bar is first painted.
    return m_tabs.value(m_pages.value(index)).rect;
}

QAccessible::Role TabBarWidget::accessibleItemRole(int) const
{
    return QAccessible::PageTab;
}

void TabBarWidget::addAccessibleItemState(int index, QAccessible::State &state) const
{
    state.selectable = true;
    // Only the stored page counts as selected; the keyboard's tab is marked only by focus.
    state.selected = index == storedTab();
}

void TabBarWidget::activateAccessibleItem(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    setCurrentTab(index);
    // As a click: also the page already shown.
    selectPage(m_pages.at(index));
}

void TabBarWidget::selectPage(int page)
{
    // A reader hears the tab that is now selected, as with QTabBar.
    const ItemChangeWatch watch(this);
    emit tabPageSelected(TabBarPage(page));
}

int TabBarWidget::pageAt(const QPoint &pos) const
{
    for (int page : m_pages) {
        if (m_tabs.value(page).rect.contains(pos))
            return page;
    }
    // 0 means the point is on no tab.
    return 0;
}

void TabBarWidget::mousePressEvent(QMouseEvent *event)
{
    const int page = pageAt(event->position().toPoint());
    if (page != 0) {
        // The keyboard goes on from the clicked tab.
        m_cursor = int(m_pages.indexOf(page));
        update();
        selectPage(page);
    }
}

void TabBarWidget::mouseMoveEvent(QMouseEvent *event)
{
    const int page = pageAt(event->position().toPoint());
    setCursor(page != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A tab whose caption is cut shows all of it in its tooltip.
    const TabInfo tab = m_tabs.value(page);
    // A caption counts as cut when its full width exceeds the rectangle width less the 32 pixels
    // of padding.
    const bool cut = page != 0 && captionWidth(font(), tab.caption) > tab.rect.width() - 32;
    setToolTip(cut ? htmlText(tab.caption) : QString());
    // Else a reader gets the tooltip's markup as the description.
    setAccessibleDescription(cut ? tab.caption : QString());
}

void TabBarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    QRect markRect = rect();
    const auto markFocus = qScopeGuard([&] { paintFocusMark(&painter, this, markRect); });
    const int w = width();
    const int h = height();

    // A background without width would never advance.
    if (m_background.width() > 0) {
        // The background image is tiled from the left across the whole width.
        for (int x = 0; x < w; x += m_background.width())
            painter.drawImage(QPoint(x, 0), m_background);
    }
    painter.setPen(lineColor);
    // This is the left line at x 0, which is why tabRectsFor starts the first tab at 1.
    painter.drawLine(0, 0, 0, h);

    QVector<int> widths;
    widths.reserve(m_pages.size());
    for (int page : m_pages)
        widths.append(captionWidth(font(), m_tabs.value(page).caption));
    // Rectangles are worked out again on each paint, so a resize or a caption change takes effect
    // at the next paint.
    const QVector<QRect> rects = tabRectsFor(fittedCaptionWidths(widths, w), h);
    const QFontMetrics metrics(font());

    const int current = Settings::tabPageIndex(Settings::lastUsedCollection());
    const int cursor = currentTab();
    // Without tabs, the focus mark goes around the whole bar.
    if (cursor >= 0)
        markRect = rects.at(cursor);
    for (int i = 0; i < m_pages.size(); ++i) {
        const int page = m_pages.at(i);
        const QRect &rect = rects.at(i);
        TabInfo &tab = m_tabs[page];
        if (page == current) {
            painter.fillRect(rect, currentFill);
            painter.setPen(currentCaption);
        } else {
            painter.setPen(otherCaption);
        }
        // Drawn twice for a heavier caption on the light fill.
        const QRect textRect = rect.adjusted(0, 0, -1, 0);
        // A caption cut to fit its tab ends in an ellipsis.
        const QString shown = metrics.elidedText(tab.caption, Qt::ElideRight, rect.width() - 32);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
        painter.setPen(lineColor);
        painter.drawLine(rect.right(), 0, rect.right(), h - 1);
        // Hit-testing and accessibility use these rectangles, so they follow the layout of the
        // last paint.
        tab.rect = rect;
    }
}

} // namespace Velmar
