/*
 * The picker's top-level widget: it builds every child (collection selector, wheel, mood filter,
 * search field, card roller, tab bar with its pages, My palette and its full-size view, task
 * buttons and two link labels), places them through MainWidgetLayout, and turns each child's
 * interactive signal into a write to Settings for the collection in
 * Settings::lastUsedCollection(), followed by repaints of the children that show it. The children
 * read that same Settings and CollectionSettings state while painting, so every handler writes the
 * settings first and updates the children after. A collection switch sets the settings, reloads
 * the theme, then tells the followers through selectedCollectionChanged and lays everything out
 * again. The widget also keeps a file-system watch on a configured Capsure file, runs the palette
 * file dialogs and opens help and link pages.
 */
#include "MainWidget.h"

#include "DesktopServices.h"
#include "Engine.h"
#include "FixedSizes.h"
#include "Platform.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "db/RowLabCache.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ButtonText.h"
#include "util/ColorLab.h"
#include "util/Fonts.h"
#include "util/HtmlText.h"
#include "util/LabColumns.h"
#include "util/LogCategories.h"
#include "util/ThemeLookups.h"
#include "widgets/AboutBox.h"
#include "widgets/AboutButton.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/CollectionSelectWidget.h"
#include "widgets/ColorSchemerSintaraWidget.h"
#include "widgets/ColorSchemerWidget.h"
#include "widgets/ColorTrendsetWidget.h"
#include "widgets/ColorWheelWidget.h"
#include "widgets/HelpButton.h"
#include "widgets/MoodSelectWidget.h"
#include "widgets/MyPaletteFullWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/PaletteFileDialog.h"
#include "widgets/ProductsWidget.h"
#include "widgets/SearchWidget.h"
#include "widgets/SelectNearestColorDialog.h"
#include "widgets/SpokenNotice.h"
#include "widgets/TabBarWidget.h"
#include "widgets/TaskButton.h"
#include "widgets/TexturesWidget.h"
#include "widgets/WindowModalMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace Velmar {

// Set by the constructor through its instance slot before any child is built, so children can
// reach the main widget while they are constructed; the destructor clears it only if it still
// points at that widget.
MainWidget *mainWidgetInstance = nullptr;

namespace {

// These two strings are the hrefs put into the link labels; linkActivated() compares incoming
// links against them and keeps one temporary file under each.
const QString copyrightLink = QStringLiteral("links/copyright");
const QString mottoLink = QStringLiteral("links/motto");
// Never put into a label: mousePressEvent() passes it to linkActivated() for a click on the
// header.
const QString headerLinkKey = QStringLiteral("links/header");

// Height of the header band in pixels; the banner is centred in it and the content starts two
// pixels below its bottom row, at y = 71.
constexpr int headerHeight = 70;
// Duration in milliseconds of the slide that brings the full-size My palette in or out.
constexpr int slideDuration = 350;

bool isShown(QWidget *widget)
{
    // A null widget counts as not shown, so refreshTabPages() can be handed the null that
    // schemerOfCardType() returns for other card types.
    return widget && widget->isVisible();
}

// Marks a name given here, so that a collection switch renews it; a name
// the widget gave itself is left alone.
const char fallbackNameProperty[] = "_velmar_fallback_name";

// Gives a widget a localized accessible name, or the fallback when the collection has none. A
// widget whose own name is non-empty and lacks the marker property keeps it; once named here the
// property is set, so the next call (after a collection switch) renames it in the new collection's
// language.
void nameUnnamedWidget(QWidget *widget, const QUuid &collection, const QString &key, const QString &fallback)
{
    if (!widget)
        return;
    if (!widget->accessibleName().isEmpty() && !widget->property(fallbackNameProperty).toBool())
        return;
    widget->setAccessibleName(localizedOr(collection, key, fallback));
    widget->setProperty(fallbackNameProperty, true);
}

// "%PROGRAMDATA%" of the Capsure folder setting stands for the all-users
// data folder; the setting is written with Windows separators.
QString resolveCapsureFolder(const QString &setting)
{
    // The replacement is case-insensitive, so "%ProgramData%" is resolved too; the backslashes are
    // then turned into forward slashes, which QDir and QFile take on every platform.
    QString folder = setting;
    folder.replace(QStringLiteral("%PROGRAMDATA%"), Platform::allUsersDataFolder(), Qt::CaseInsensitive);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

// The global background in the format the raster engine draws fastest, and
// as the pixmap of the palette brush, converted once for each image the
// theme hands out.
struct Background
{
    // Drawn by paintEvent() and cut into slices for the search field's background.
    QImage image;
    // Becomes the Window and Base brush of the palette, so children that fill their background
    // show the same image.
    QPixmap pixmap;
};

// Caches one converted background in function statics: the conversion reruns only when the theme
// hands out an image with a different cache key, or when no converted image exists yet. The
// returned reference stays valid, but a later call with a new image overwrites what it refers to,
// so callers copy out what they keep.
const Background &mainBackground(const QSize &size)
{
    static QImage source;
    static Background converted;
    const QImage image = globalThemeImage(QStringLiteral("image.widget.main.background"), size);
    if (image.cacheKey() != source.cacheKey() || converted.image.isNull()) {
        source = image;
        converted.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // An opaque image becomes an opaque pixmap either way; from the
        // decoded pixels it shares them instead of scanning the premultiplied
        // copy for alpha and converting it back.
        converted.pixmap = QPixmap::fromImage(image.hasAlphaChannel() ? converted.image : image);
    }
    return converted;
}

} // namespace

MainWidgetLayout MainWidgetLayout::compute(const Input &input)
{
    MainWidgetLayout l;
    const int W = input.widgetSize.width();
    const int H = input.widgetSize.height();
    QRect r(0, 0, W, H);

    l.header = QRect(QPoint(0, 0), QPoint(W - 1, headerHeight - 1));
    // Leaves row 70 between the header and the content.
    r.setTop(l.header.bottom() + 2);

    l.leftLink = QRect(QPoint(12, r.bottom() - 6 - input.leftLinkSize.height()), input.leftLinkSize);
    l.rightLink = QRect(QPoint(r.right() - 12 - input.rightLinkSize.width(), r.bottom() - 6 - input.rightLinkSize.height()),
                        input.rightLinkSize);
    // Reserves the link line plus 12 px of margin below the search field.
    r.setBottom(r.bottom() - (input.linkLineHeight + 12));

    l.selector = QRect(r.topLeft(), input.selectorSize);
    // The wheel is centred under the selector, 10 px below it; the mood box is centred by its size
    // before relayout (moodSizeBefore) but takes the size it asks for afterwards.
    l.wheel = QRect(QPoint(l.selector.left() + (l.selector.width() - input.wheelSize.width()) / 2,
                           l.selector.bottom() + 10),
                    input.wheelSize);
    l.mood = QRect(QPoint(l.selector.left() + (l.selector.width() - input.moodSizeBefore.width()) / 2,
                          l.wheel.bottom() + 10),
                   input.moodSize);
    l.search = QRect(QPoint(r.left() + 12, r.bottom() - input.searchSize.height()), input.searchSize);
    // The card roller fills the column between the mood box (or the wheel when the mood box is
    // hidden) and the search field, 6 px below the one and 7 px above the other, as wide as the
    // search field.
    l.cardRoller = QRect(QPoint(l.search.left(), (input.moodVisible ? l.mood.bottom() : l.wheel.bottom()) + 6),
                         QPoint(l.search.right(), l.search.top() - 7));
    // The tab bar runs from just right of the selector to the widget's right edge at the
    // selector's height; the tab page below it is shifted one pixel right, one narrower and 226 px
    // tall, and My palette fills from there down to the card roller's bottom.
    l.tabBar = QRect(QPoint(l.selector.right() + 1, l.selector.top()),
                     QPoint(l.selector.left() + W - 1, l.selector.bottom()));
    l.tabPage = l.tabBar.translated(1, l.tabBar.height());
    l.tabPage.setSize(QSize(l.tabPage.width() - 1, 226));
    l.myPalette = l.tabPage.translated(0, l.tabPage.height());
    l.myPalette.setBottom(l.cardRoller.bottom());
    l.separatorX = l.selector.right() + 1;
    // Each link stays in its own pane, a margin clear of the divider: the
    // motto left of it, the copyright right of it.
    l.leftLink.setWidth(qBound(0, l.leftLink.width(), l.separatorX - 2 * 12));
    l.rightLink.setLeft(qMax(l.rightLink.left(), qMin(l.separatorX + 12, l.rightLink.right() + 1)));
    return l;
}

// Returns no entry for a key that is registered but missing from order, and none at all when
// nothing is registered.
QHash<ushort, QRect> MainWidgetLayout::taskButtonRects(const QRect &myPalette, const QRect &search,
                                                       const QList<ushort> &order, const QList<ushort> &registered)
{
    QHash<ushort, QRect> rects;
    if (registered.isEmpty())
        return rects;
    const int left = myPalette.left() + 12;
    const int right = myPalette.right() - 12;
    const int w = right - left + 1;

    int bandTop = search.top();
    int bandBottom = search.bottom();
    // Shrinks the search field's vertical span from both ends until it is at most 23 px tall: a 30
    // px field (500 to 529) ends as 504 to 525, 22 px, so even heights end at 22 and odd ones at
    // 23.
    while (bandBottom - bandTop + 1 > 23) {
        ++bandTop;
        --bandBottom;
    }
    const int bandHeight = bandBottom - bandTop + 1;
    // Help and About are square, two pixels smaller than the band and one pixel lower, so they sit
    // centred in it.
    const int round = bandHeight - 2;

    int n = registered.size();
    // Example: My palette from 300 to 799 gives left 312, right 787, w = 476; Save, Load and Help
    // leave 476 - 8 = 468, Help takes 20 of it, and the two text buttons get 224 each.
    double u = w - 4.0 * (n - 1);
    // Each round button takes its own width out of the shared space and drops out of the count of
    // buttons that share it.
    for (ushort key : {ushort(HelpTaskButton), ushort(AboutTaskButton)}) {
        if (registered.contains(key)) {
            u -= round;
            --n;
        }
    }
    // Only round buttons: no text button shares the rest.
    u = n > 0 ? u / n : 0.0;

    // Positions are carried as doubles and truncated per button, so rounding does not add up along
    // the row. In the example above Save starts at 312, Load at 540 and Help at 768, ending
    // exactly at 787.
    double x = left;
    for (ushort key : order) {
        if (!registered.contains(key))
            continue;
        if (key == HelpTaskButton || key == AboutTaskButton) {
            rects.insert(key, QRect(int(x), bandTop + 1, round, round));
            x += round + 4;
        } else {
            rects.insert(key, QRect(int(x), bandTop, int(u), bandHeight));
            x += u + 4;
        }
    }
    return rects;
}

MainWidget::MainWidget(MainWidget **instanceSlot, QWidget *parent)
    : QWidget(parent)
{
    // The settings file stays open for the picker's life; the destructor
    // writes what is still pending.
    Settings::openSession();
    // Children look the main widget up while they are being constructed.
    if (instanceSlot)
        *instanceSlot = this;

    // Callers may pass a null slot; the widget then is not published before its children are
    // built.
    setObjectName(QStringLiteral("MainWidget"));
    // The header's hand cursor needs moves without a pressed button.
    setAttribute(Qt::WA_MouseTracking);
    // sizeHint() and minimumSizeHint() return the same size, so layouts of the host never try to
    // resize it.
    setFixedSize(mainWidgetFixedSize);
    // A click on the background still takes the focus from the text fields,
    // but Tab passes by: the frame has no key of its own, and a mark around
    // the whole picker (hidden under the full-size My palette) would tell
    // the user nothing.
    setFocusPolicy(Qt::ClickFocus);
    setFont(regularFont(2));

    noButton = new TaskButton(this);
    noButton->hide();
    // A stand-in for unknown keys, never shown: nothing to reach or name.
    noButton->setFocusPolicy(Qt::NoFocus);
    // The initial row order is Save, Load, Help; About and custom buttons join later through
    // addTaskButton().
    const struct
    {
        ushort key;
        TaskButton *button;
    } builtIn[] = {{SaveTaskButton, new TaskButton(this)},
                   {LoadTaskButton, new TaskButton(this)},
                   {HelpTaskButton, new HelpButton(this)}};
    for (const auto &entry : builtIn) {
        taskButtons.insert(entry.key, entry.button);
        taskButtonOrder.append(entry.key);
    }

    const QUuid collection = Settings::lastUsedCollection();
    // The starting collection is the current one of the settings cache, as
    // every later switch makes its new collection: the children's many
    // look-ups while painting need not each go to the database.
    CollectionSettings::setCurrentCollection(collection);
    // Runs before any child exists, so the background, the banner and the tab-page and scheme
    // defaults it fills in are ready when the children below first read them.
    applyCollectionTheme(collection);

    QPalette pal = palette();
    const QBrush brush(mainBackground(size()).pixmap);
    // Window and Base both get the pixmap brush, for every colour group, so disabling the picker
    // during a collection switch does not change the background of children that fill it.
    pal.setBrush(QPalette::All, QPalette::Window, brush);
    pal.setBrush(QPalette::All, QPalette::Base, brush);
    setPalette(pal);

    collectionSelector = new CollectionSelectWidget(this);
    colorWheel = new ColorWheelWidget(this);
    moodSelect = new MoodSelectWidget(this);
    searchField = new SearchWidget(this);
    cardRoller = new CardRollerWidget(this);
    tabBar = new TabBarWidget(this);
    colorSchemer = new ColorSchemerWidget(this);
    colorSchemerSintara = new ColorSchemerSintaraWidget(this);
    colorTrendset = new ColorTrendsetWidget(this);
    textures = new TexturesWidget(this);
    products = new ProductsWidget(this);
    // Only the page chosen by showTabPage() is shown; all five share one rectangle.
    for (QWidget *page : tabPages())
        page->hide();
    m_myPalette = new MyPaletteWidget(this);
    myPaletteFull = new MyPaletteFullWidget(this);
    // Hidden until zoomMyPaletteClicked() slides it in over the whole picker.
    myPaletteFull->hide();
    // Has no target yet; each zoom and unzoom sets the target, property and values afresh.
    slideAnimation = new QPropertyAnimation(this);
    notice = new SpokenNotice(this);

    // Save and Load get their texts here and again on each collection switch; Help and About take
    // theirs through nameChildWidgets().
    taskButton(SaveTaskButton)->setText(buttonText(localized(collection, QStringLiteral("mypalette.palette.save"))));
    taskButton(LoadTaskButton)->setText(buttonText(localized(collection, QStringLiteral("mypalette.palette.load"))));
    connect(taskButton(SaveTaskButton), SIGNAL(clicked()), this, SLOT(saveButtonClicked()));
    connect(taskButton(LoadTaskButton), SIGNAL(clicked()), this, SLOT(loadButtonClicked()));
    connect(taskButton(HelpTaskButton), SIGNAL(clicked()), this, SLOT(helpButtonClicked()));

    rightLinkLabel = new QLabel(this);
    leftLinkLabel = new QLabel(this);
    for (QLabel *label : {rightLinkLabel, leftLinkLabel}) {
        // With external opening off, a click emits linkActivated with the href, which
        // linkActivated() here turns into a temporary page.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        label->setOpenExternalLinks(false);
        label->setFont(regularFont(1));
    }
    // A first text only; layoutChildren() replaces it with a version cut to the label's width.
    setLinkLabel(rightLinkLabel, localized(collection, QStringLiteral("color.palette.copyright")), copyrightLink);
    setLinkLabel(leftLinkLabel, localized(collection, QStringLiteral("color.palette.motto")), mottoLink);

    // The exact strings are compared later with the dialog's selected filter to pick the save
    // format.
    paletteFileFilter = QStringLiteral("%1 (*.palette)")
                            .arg(localized(collection, QStringLiteral("common.filedialog.palettefile.filtername")));
    textFileFilter = QStringLiteral("%1 (*.txt)")
                         .arg(localized(collection, QStringLiteral("common.filedialog.textfile.filtername")));

    // Needs every child and both labels, since it measures and places them all.
    layoutChildren();
    showTabPage(Settings::tabPageIndex(collection));
    // May reset the stored mood to all moods when the collection has no page for the saved one.
    settleMoodFilter();

    capsureWatcher = new QFileSystemWatcher(this);
    // Blocked until updateCapsureWatcher() finds a folder to watch; with nothing watched the
    // signals stay blocked.
    capsureWatcher->blockSignals(true);
    updateCapsureWatcher();

    // Connected only after every child and label exists, since the connections name them all.
    connectChildren();
    nameChildWidgets(collection);
    updateTabOrder();
    // A user starts at the cards; no mark shows until a key moves the focus.
    cardRoller->setFocus(Qt::OtherFocusReason);

    // Reaches the selector through the connection just made, so it learns the watched file at
    // start.
    emit onCapsureFileChanged(m_capsureFile);
}

// Builds the Tab chain group by group in screen order: for each group it walks the existing focus
// chain once round from the group, collecting the group and its descendants that take Tab focus,
// in the order the chain has them. A widget already collected for an earlier group is not added
// again. Called from the constructor and after each task button is added.
void MainWidget::updateTabOrder()
{
    QList<QWidget *> groups {collectionSelector, colorWheel, moodSelect, cardRoller, searchField, tabBar};
    groups << tabPages() << m_myPalette;
    for (ushort key : std::as_const(taskButtonOrder)) {
        // taskButtonOrder may hold a key with no button, which is skipped.
        if (taskButtons.value(key))
            groups << taskButtons.value(key);
    }
    groups << myPaletteFull;
    // Each group with its own stops, in the order they have among themselves.
    QList<QWidget *> stops;
    for (QWidget *group : std::as_const(groups)) {
        if (!group)
            continue;
        QWidget *widget = group;
        do {
            // The walk stops when the chain comes back to the group or ends, so a group whose
            // chain never returns is walked to the end once.
            if ((widget == group || group->isAncestorOf(widget)) && (widget->focusPolicy() & Qt::TabFocus)
                && !stops.contains(widget))
                stops << widget;
            widget = widget->nextInFocusChain();
        } while (widget && widget != group);
    }
    // Chains consecutive stops pairwise; with fewer than two stops nothing is changed.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    // Our buttons take Return only while they have the focus: a dialog
    // that holds the picker must not make the first one after the cards
    // its default, which Return on any other control would press.
    for (QWidget *stop : std::as_const(stops)) {
        if (auto *button = qobject_cast<QPushButton *>(stop))
            button->setAutoDefault(false);
    }
}

// Wires children to the handlers below and the handlers' signals back to children. The
// string-based connections take effect only when the named signal and slot exist at run time.
void MainWidget::connectChildren()
{
    connect(collectionSelector, SIGNAL(collectionSelectedInteractively(QUuid)), this,
            SLOT(collectionChangedInteractively(QUuid)));
    connect(this, SIGNAL(onCapsureFileChanged(QString)), collectionSelector, SLOT(capsureFileChanged(QString)));
    connect(colorWheel, SIGNAL(segmentChangedInteractively(int)), this, SLOT(segmentChangedInteractivelyByWheel(int)));
    connect(moodSelect, SIGNAL(moodFilterChangedInteractively(Mood)), this, SLOT(moodFilterChangedInteractively(Mood)));
    connect(moodSelect, SIGNAL(exteriorFilterChangedInteractively(bool)), this,
            SLOT(exteriorFilterChangedInteractively(bool)));
    connect(moodSelect, SIGNAL(showMtoChangedInteractively(bool)), this, SLOT(showMtoChangedInteractively(bool)));
    connect(cardRoller, SIGNAL(roll(Direction)), this, SLOT(rollCards(Direction)));
    connect(cardRoller, SIGNAL(pageChangedInteractively(int)), this, SLOT(pageChangedInteractively(int)));
    connect(cardRoller, SIGNAL(rowChangedInteractively(int)), this, SLOT(rowChangedInteractively(int)));
    connect(cardRoller, SIGNAL(collectionSelectedInteractively(QUuid)), this,
            SLOT(collectionChangedInteractively(QUuid)));
    connect(cardRoller, SIGNAL(colorForMyPaletteRequested(DB::ColorEntry)), m_myPalette,
            SLOT(addColorToPalette(DB::ColorEntry)));
    // Signal to signal: the host sees My palette's request as the picker's own.
    connect(m_myPalette, SIGNAL(useColorRequested()), this, SIGNAL(myPaletteColorUseRequested()));
    connect(searchField, SIGNAL(roll(Direction)), this, SLOT(rollCards(Direction)));
    connect(searchField, SIGNAL(searchForPhrase(QString)), this, SLOT(searchForPhrase(QString)));
    connect(tabBar, SIGNAL(tabPageSelected(TabBarPage)), this, SLOT(tabPageSelected(TabBarPage)));
    connect(colorSchemer, SIGNAL(schemeKindChangedInteractively(SchemeKind)), this,
            SLOT(schemeKindChangedInteractively(SchemeKind)));
    connect(colorSchemer, SIGNAL(schemeNeutralSubKindChangedInteractively(SchemeKind)), this,
            SLOT(schemeNeutralSubKindChangedInteractively(SchemeKind)));
    // A scheme chip put into My palette by keyboard, as its drag would.
    connect(colorSchemer, SIGNAL(colorForMyPaletteRequested(DB::ColorEntry)), m_myPalette,
            SLOT(addColorToPalette(DB::ColorEntry)));
    connect(colorSchemerSintara, SIGNAL(colorForMyPaletteRequested(DB::ColorEntry)), m_myPalette,
            SLOT(addColorToPalette(DB::ColorEntry)));
    connect(colorTrendset, &ColorTrendsetWidget::colorForMyPaletteRequested, m_myPalette,
            qOverload<const DB::ColorEntry &>(&MyPaletteWidget::addColorToPalette));
    // Save and load run in My palette; the handlers here only choose the file and the format.
    connect(this, SIGNAL(savePaletteTo(PaletteFileFormat,QString)), m_myPalette,
            SLOT(savePaletteTo(PaletteFileFormat,QString)));
    connect(this, SIGNAL(loadPaletteFrom(PaletteFileFormat,QString)), m_myPalette,
            SLOT(loadPaletteFrom(PaletteFileFormat,QString)));
    // Only a file that was loaded or saved is where the next dialog starts;
    // a refused one would propose its own name and folder.
    connect(m_myPalette, &MyPaletteWidget::paletteFileUsed, this,
            [](const QString &path) { Settings::setMyPaletteLastSavePath(path); });
    connect(m_myPalette, SIGNAL(myPaletteChanged()), this, SLOT(onMyPaletteChanged()));
    connect(m_myPalette, SIGNAL(myPaletteSelectionChanged()), this, SLOT(onMyPaletteSelectionChanged()));
    connect(m_myPalette, SIGNAL(zoomMyPaletteClicked()), this, SLOT(zoomMyPaletteClicked()));
    connect(myPaletteFull, SIGNAL(backButtonClicked()), this, SLOT(unzoomMyPaletteClicked()));
    // Receivers run in the order connected: the selector first, My palette
    // last, and the host dialog, which connects later, after all of them.
    for (QWidget *follower : collectionFollowers())
        connect(this, SIGNAL(selectedCollectionChanged(QUuid)), follower, SLOT(selectedCollectionChanged(QUuid)));
    // A Capsure item can name another collection; the handler switches to it first.
    connect(collectionSelector, SIGNAL(capsureItemSelectedInteractively(QUuid,DB::ColorEntry)), this,
            SLOT(capsureItemSelectedInteractively(QUuid,DB::ColorEntry)));
    connect(rightLinkLabel, SIGNAL(linkActivated(QString)), this, SLOT(linkActivated(QString)));
    connect(leftLinkLabel, SIGNAL(linkActivated(QString)), this, SLOT(linkActivated(QString)));
    // Application-wide, so the handler sees every focus change, including ones outside the picker.
    connect(qApp, SIGNAL(focusChanged(QWidget*,QWidget*)), this, SLOT(onKeyboardFocusChanged(QWidget*,QWidget*)));

    // Ctrl+Tab and Ctrl+Shift+Tab change the tab page from anywhere in the
    // picker, as in Qt's tab widgets, through the tab bar's click path; the
    // host's window keeps these keys everywhere else.
    for (const int step : {1, -1}) {
        auto *action = new QAction(this);
        action->setShortcut(step > 0 ? QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Tab))
                                     : QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier,
                                                                    Qt::Key_Tab)));
        // Active only while the focus lies inside the picker, so the host's own Ctrl+Tab handling
        // keeps working elsewhere.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The tab bar is the context: the connection goes away with it.
        connect(action, &QAction::triggered, tabBar, [this, step] { tabBar->selectAdjacentTab(step); });
        addAction(action);
    }
    // Ctrl+Return presses "Use this colour" from anywhere in the picker, as
    // Return does on the one selected colour; the host's button does
    // nothing while it is disabled.
    auto *use = new QAction(this);
    // Both the main Return key and the keypad's Enter, which reports the keypad modifier.
    use->setShortcuts({QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Return)),
                       QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))});
    use->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(use, &QAction::triggered, this, &MainWidget::myPaletteColorUseRequested);
    addAction(use);
}

MainWidget::~MainWidget()
{
    // Pairs with Settings::openSession() in the constructor.
    Settings::closeSession();
    // Deleting a temporary file removes it from disk.
    qDeleteAll(tempFiles);
    tempFiles.clear();
    // Another widget may have been published since; only this one's own entry is cleared.
    if (mainWidgetInstance == this)
        mainWidgetInstance = nullptr;
}

QSize MainWidget::sizeHint() const
{
    return mainWidgetFixedSize;
}

QSize MainWidget::minimumSizeHint() const
{
    return mainWidgetFixedSize;
}

QList<QWidget *> MainWidget::tabPages() const
{
    // The order also sets their place in the Tab chain built by updateTabOrder().
    return {colorSchemer, colorSchemerSintara, colorTrendset, textures, products};
}

QList<QWidget *> MainWidget::collectionFollowers() const
{
    // Every child told of a collection switch, in the order they receive it.
    return {collectionSelector, colorWheel, moodSelect, cardRoller, searchField, tabBar, colorSchemer,
            colorSchemerSintara, colorTrendset, textures, products, m_myPalette};
}

// Loads the whole index at once and marks it current, unlike applyCollectionTheme(), which only
// marks it stale.
void MainWidget::reloadLabIndex(const QUuid &collection)
{
    m_labIndex.clear();
    m_labIndexStale = false;
    m_labIndexCollection = collection;
    DB::getAllRowsLab(collection, m_labIndex);
}

// Rebuilds the index on the first read after it was marked stale, from the collection's Lab
// columns; changing the fields in a const method requires them to be mutable. The reference stays
// valid until the next rebuild or reload.
const QVector<DB::RowLab> &MainWidget::labIndex() const
{
    if (m_labIndexStale) {
        m_labIndexStale = false;
        m_labIndex = DB::rowsLabColumns(m_labIndexCollection)->toRows();
    }
    return m_labIndex;
}

// ---------------------------------------------------------------------------
// Theme and layout

void MainWidget::applyCollectionTheme(const QUuid &collection)
{
    // Loads the collection's look and fills settings it has no value for yet; called from the
    // constructor and on each collection switch, before the followers are told.
    background = mainBackground(size()).image;
    banner = themeImage(collection, QStringLiteral("image.banner"), QSize(width(), headerHeight));
    // An empty link turns off both the hand cursor and the click on the header.
    headerLink = CollectionSettings::headerLink(collection);

    // A stored index of 0 means no page chosen: the first configured page whose bits all lie
    // within the available ones is taken, and page 0 only when none are available. Example:
    // available 6 and pages 1, 2, 4 give 2, since 1 & 6 is 0. If none fits, the index stays 0.
    if (Settings::tabPageIndex(collection) == 0) {
        const int available = CollectionSettings::availableTabBarPages(collection);
        for (int page : CollectionSettings::tabBarPages(collection)) {
            if ((page & available) == page && (page != 0 || available == 0)) {
                Settings::setTabPageIndex(collection, page);
                break;
            }
        }
    }
    // A kind of 0 becomes the first scheme the collection lists, or stays 0 when it lists none.
    if (Settings::schemeKind(collection) == 0) {
        const QVector<int> schemes = CollectionSettings::schemes(collection);
        Settings::setSchemeKind(collection, schemes.isEmpty() ? 0 : schemes.first());
    }

    if (rightLinkLabel)
        setLinkLabel(rightLinkLabel, localized(collection, QStringLiteral("color.palette.copyright")), copyrightLink);
    if (leftLinkLabel)
        setLinkLabel(leftLinkLabel, localized(collection, QStringLiteral("color.palette.motto")), mottoLink);

    // Filled when first read: opening the picker does not wait for it.
    m_labIndex.clear();
    m_labIndexCollection = collection;
    // labIndex() rebuilds the index from this collection on first use.
    m_labIndexStale = true;

    m_capsureFolder.clear();
    m_capsureFile.clear();
    // A collection without Capsure leaves both paths empty, so updateCapsureWatcher() watches
    // nothing.
    if (CollectionSettings::capsureEnabled(collection)) {
        m_capsureFolder = resolveCapsureFolder(CollectionSettings::capsureFolderToWatch(collection));
        m_capsureFile = m_capsureFolder + QDir::separator() + CollectionSettings::capsureFilenameToWatch(collection);
    }
}

void MainWidget::setLinkLabel(QLabel *label, const QString &text, const QString &link)
{
    // The label is rich text for its link; the collection's text inside it
    // stands as written.
    label->setText(QStringLiteral("<a href=\"%1\"><span style=\"text-decoration: none; color: #ffffff;\">%2</span></a>")
                       .arg(link.toHtmlEscaped(), text.toHtmlEscaped()));
}

void MainWidget::layoutChildren()
{
    // Reads the collection from the settings, so it reflects a switch only after
    // lastUsedCollection has been written.
    const QUuid collection = Settings::lastUsedCollection();
    const bool moodVisible = CollectionSettings::moodVisible(collection);
    moodSelect->setVisible(moodVisible);

    // Both labels use the same font, so one set of metrics measures both texts.
    const QFontMetrics metrics(rightLinkLabel->font());
    auto linkSize = [&](const QString &key) {
        // The extra pixel of width and two of height keep the measured text from being clipped by
        // the label.
        return metrics.size(Qt::TextSingleLine, localized(collection, key)) + QSize(1, 2);
    };

    MainWidgetLayout::Input input;
    input.widgetSize = size();
    input.selectorSize = collectionSelector->size();
    input.wheelSize = colorWheel->size();
    input.searchSize = searchField->size();
    input.moodVisible = moodVisible;
    input.leftLinkSize = linkSize(QStringLiteral("color.palette.motto"));
    input.rightLinkSize = linkSize(QStringLiteral("color.palette.copyright"));
    input.linkLineHeight = metrics.height();
    // Taken before relayout(); compute() centres the mood box by this width but sizes it by the
    // hint read after relayout().
    input.moodSizeBefore = moodSelect->size();
    moodSelect->relayout();
    input.moodSize = moodSelect->sizeHint();
    m_layout = MainWidgetLayout::compute(input);
    // Kept apart for the mouse handlers, which test the header against it.
    m_headerRect = m_layout.header;

    // The full-size view covers the whole picker; its slide moves it, this sets its size.
    myPaletteFull->setGeometry(rect());
    leftLinkLabel->setGeometry(m_layout.leftLink);
    rightLinkLabel->setGeometry(m_layout.rightLink);
    // A text longer than its pane is cut to fit; the tooltip has all of it.
    const struct
    {
        QLabel *label;
        const char *key;
        const QString &link;
    } links[] = {{leftLinkLabel, "color.palette.motto", mottoLink},
                 {rightLinkLabel, "color.palette.copyright", copyrightLink}};
    for (const auto &link : links) {
        const QString text = localized(collection, QString::fromLatin1(link.key));
        // One pixel under the label's width, matching the extra pixel linkSize adds.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, link.label->width() - 1);
        setLinkLabel(link.label, shown, link.link);
        link.label->setToolTip(shown == text ? QString() : htmlText(text));
        // Else a reader gets the tooltip's markup as the description.
        link.label->setAccessibleDescription(shown == text ? QString() : text);
    }
    collectionSelector->move(m_layout.selector.topLeft());
    colorWheel->move(m_layout.wheel.topLeft());
    moodSelect->setGeometry(m_layout.mood);
    searchField->move(m_layout.search.topLeft());
    // The search field draws the very slice of background that lies under it.
    searchField->setBackgroundImage(background.copy(m_layout.search));
    cardRoller->setGeometry(m_layout.cardRoller);
    tabBar->setGeometry(m_layout.tabBar);
    for (QWidget *page : tabPages())
        page->setGeometry(m_layout.tabPage);
    m_myPalette->setGeometry(m_layout.myPalette);

    // Last, because the task buttons are placed in the band of the search field and the width of
    // My palette just computed.
    layoutTaskButtons();
}

void MainWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without antialiasing the one-pixel separator lands on a single pixel column.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QPoint(0, 0), background);
    if (!banner.isNull())
        painter.drawImage(QPoint((width() - banner.width()) / 2, (headerHeight - banner.height()) / 2), banner);
    painter.setPen(QColor(188, 188, 188, 255));
    // The separator runs from the selector's top to the widget's bottom, between the left column
    // and the tab pane.
    painter.drawLine(QPoint(m_layout.separatorX, m_layout.selector.top()), QPoint(m_layout.separatorX, height()));
}

void MainWidget::resizeEvent(QResizeEvent *)
{
    // The size is fixed, so this runs when the widget first gets its size, placing everything from
    // the real geometry.
    layoutChildren();
}

void MainWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Receives moves without a pressed button only because mouse tracking is on.
    const bool overLink = m_headerRect.contains(event->position().toPoint()) && !headerLink.isEmpty();
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MainWidget::mousePressEvent(QMouseEvent *event)
{
    // The header's link goes through linkActivated(), as the labels' links do.
    if (m_headerRect.contains(event->position().toPoint()) && !headerLink.isEmpty())
        linkActivated(headerLinkKey);
}

// ---------------------------------------------------------------------------
// Navigation, filters and the collection

QWidget *MainWidget::schemerOfCardType(const QUuid &collection) const
{
    // Other card types have no schemer; refreshTabPages() and showTabPage() accept the null.
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeNormal:
        return colorSchemer;
    case CardTypeSintara:
        return colorSchemerSintara;
    default:
        return nullptr;
    }
}

void MainWidget::refreshTabPages(const QUuid &collection, bool newRowOnly)
{
    // Pages hidden at the time are not refreshed here; the code that shows a page refreshes it.
    refreshTabPages(schemerOfCardType(collection), newRowOnly);
}

void MainWidget::refreshTabPages(QWidget *schemer, bool newRowOnly)
{
    if (isShown(schemer))
        schemer->update();
    // Products always hears of a colour change; textures hear of a row or a page change according
    // to newRowOnly.
    if (isShown(products))
        products->selectedColorChanged();
    if (isShown(textures)) {
        if (newRowOnly)
            textures->selectedRowChanged();
        else
            textures->selectedPageChanged();
    }
}

// Runs every step of a switch in order: the settings first, since the theme, the followers and the
// layout all read the current collection from them; then the theme; then the followers; then the
// picker's own texts, layout and watcher. An unknown collection, or the current one, changes
// nothing.
void MainWidget::collectionChangedInteractively(const QUuid &collectionId)
{
    if (!DB::listCollections().contains(collectionId) || collectionId == Settings::lastUsedCollection())
        return;

    // Nothing is watched while the collection changes.
    m_capsureFolder.clear();
    m_capsureFile.clear();
    updateCapsureWatcher();

    Settings::setLastUsedCollection(collectionId);
    DB::loadNameOrders(collectionId);
    CollectionSettings::setCurrentCollection(collectionId);
    applyCollectionTheme(collectionId);

    // Disabled, the picker drops the focus; the control that had it (the
    // selector whose list chose the collection) takes it back at the end.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // A focus outside the picker is not restored by this widget.
    if (focused && focused != this && !isAncestorOf(focused))
        focused = nullptr;
    // Disabled with updates off, the children can switch without input and without painting
    // half-switched states; everything is repainted once when updates come back on.
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);

    // The followers receive it in connection order, the selector first and My palette last.
    emit selectedCollectionChanged(collectionId);
    settleMoodFilter();

    showTabPage(Settings::tabPageIndex(collectionId));
    taskButton(SaveTaskButton)->setText(buttonText(localized(collectionId, QStringLiteral("mypalette.palette.save"))));
    taskButton(LoadTaskButton)->setText(buttonText(localized(collectionId, QStringLiteral("mypalette.palette.load"))));
    nameChildWidgets(collectionId);
    layoutChildren();
    // Watches the new collection's folder, computed by applyCollectionTheme() above.
    updateCapsureWatcher();
    emit onCapsureFileChanged(m_capsureFile);

    setUpdatesEnabled(true);
    setCursor(Qt::ArrowCursor);
    setEnabled(true);
    // Restored only to a control that still takes Tab focus and is usable after the switch.
    if (focused && focused->isVisible() && focused->isEnabled() && (focused->focusPolicy() & Qt::TabFocus))
        focused->setFocus(Qt::OtherFocusReason);
    // A reader takes the selector for the list it just left and says
    // nothing of the switch by itself.
    QSharedPointer<DB::Collection> record;
    if (DB::getCollection(collectionId, record) == DB::ResultOk && record)
        notice->say(record->name());
}

void MainWidget::segmentChangedInteractivelyByWheel(int newSegment)
{
    // Selecting a segment jumps to its first page under the current mood and exterior filters;
    // when no page is found the stored page stays and only the wheel and cards repaint.
    const QUuid collection = Settings::lastUsedCollection();
    if (newSegment == Settings::segmentIndex(collection))
        return;
    Settings::setSegmentIndex(collection, newSegment);
    colorWheel->update();

    int pageIndex = 0;
    if (DB::findFirstPageIndexOfSegment(collection, Settings::segmentIndex(collection),
                                        Settings::moodFilter(collection), Settings::exteriorColors(collection),
                                        pageIndex)
        == DB::ResultOk) {
        Settings::setPageIndex(collection, pageIndex);
        refreshTabPages(collection, false);
    }
    cardRoller->update();
}

void MainWidget::moodFilterChangedInteractively(Mood newMood)
{
    const QUuid collection = Settings::lastUsedCollection();
    // Each filter handler ignores a value equal to the stored one, then stores it and moves the
    // cards through applyFilterChange().
    if (int(newMood) == Settings::moodFilter(collection))
        return;
    Settings::setMoodFilter(collection, int(newMood));
    moodSelect->update();
    applyFilterChange();
}

void MainWidget::exteriorFilterChangedInteractively(bool exteriorFilter)
{
    const QUuid collection = Settings::lastUsedCollection();
    if (exteriorFilter == Settings::exteriorColors(collection))
        return;
    Settings::setExteriorColors(collection, exteriorFilter);
    moodSelect->update();
    applyFilterChange();
}

void MainWidget::showMtoChangedInteractively(bool newValue)
{
    const QUuid collection = Settings::lastUsedCollection();
    if (newValue == Settings::showMto(collection))
        return;
    Settings::setShowMto(collection, newValue);
    moodSelect->update();
    applyFilterChange();
}

void MainWidget::applyFilterChange()
{
    // Sintara cards stay on their page; for other card types the cards move to the first page of
    // the current segment that passes the filters, and the wheel follows when that page lies in
    // another segment. A failed look-up leaves segment and page as they were.
    const QUuid collection = Settings::lastUsedCollection();
    if (CollectionSettings::cardType(collection) == CardTypeSintara) {
        // Sintara cards are filtered in place; no page moves.
        if (colorSchemerSintara->isVisible())
            colorSchemerSintara->update();
        cardRoller->update();
        return;
    }
    DB::ColorPage page;
    if (DB::getFirstPageOfSegment(collection, Settings::segmentIndex(collection), Settings::moodFilter(collection),
                                  Settings::exteriorColors(collection), page)
        != DB::ResultOk)
        return;
    if (page.segment != Settings::segmentIndex(collection)) {
        Settings::setSegmentIndex(collection, page.segment);
        colorWheel->update();
    }
    if (page.pageIndex != Settings::pageIndex(collection)) {
        Settings::setPageIndex(collection, page.pageIndex);
        refreshTabPages(colorSchemer, false);
        cardRoller->update();
    }
}

void MainWidget::settleMoodFilter()
{
    // moodFilterChangedInteractively() returns at once when the filter already holds all moods.
    const QUuid collection = Settings::lastUsedCollection();
    const int mood = Settings::moodFilter(collection);
    // As turning the exterior filter on does for a mood it has no card of.
    if (!CollectionSettings::hasPageWithMood(collection, mood, Settings::exteriorColors(collection)))
        moodFilterChangedInteractively(AllMoods);
}

void MainWidget::rollCards(Direction dir)
{
    const QUuid collection = Settings::lastUsedCollection();
    const int current = Settings::pageIndex(collection);
    // Only the page's index and segment are needed, not its rows.
    DB::ColorPage page;
    // A failed look-up, or one that returns the current page, leaves everything as it is.
    if (DB::getAdjacentPage(collection, current, dir, Settings::moodFilter(collection),
                            Settings::exteriorColors(collection), true, page)
            != DB::ResultOk
        || page.pageIndex == current)
        return;
    // Moving across a segment boundary turns the wheel with the cards.
    if (page.segment != Settings::segmentIndex(collection)) {
        Settings::setSegmentIndex(collection, page.segment);
        colorWheel->update();
    }
    Settings::setPageIndex(collection, page.pageIndex);
    cardRoller->update();
    refreshTabPages(collection, false);
}

void MainWidget::pageChangedInteractively(int newPage)
{
    const QUuid collection = Settings::lastUsedCollection();
    if (newPage == Settings::pageIndex(collection))
        return;
    Settings::setPageIndex(collection, newPage);
    // A jump to a page (a dropped chip, the nearest colour) takes the wheel
    // along, or the next filter change would go back to the old segment.
    DB::ColorPage page;
    // A segment of 0 or less is not taken over, nor is a failed look-up; the page index is stored
    // either way.
    if (DB::getPageByIndex(collection, newPage, page) == DB::ResultOk && page.segment > 0
        && page.segment != Settings::segmentIndex(collection)) {
        Settings::setSegmentIndex(collection, page.segment);
        colorWheel->update();
    }
    cardRoller->update();
    refreshTabPages(collection, true);
}

void MainWidget::rowChangedInteractively(int newRow)
{
    const QUuid collection = Settings::lastUsedCollection();
    // Like the other handlers here, it repaints only when the value really changed.
    if (newRow == Settings::rowIndex(collection))
        return;
    Settings::setRowIndex(collection, newRow);
    cardRoller->update();
    refreshTabPages(collection, true);
}

void MainWidget::schemeKindChangedInteractively(SchemeKind scheme)
{
    const QUuid collection = Settings::lastUsedCollection();
    // Both scheme handlers store the kind and repaint the shown tab pages; the cards do not move.
    if (int(scheme) == Settings::schemeKind(collection))
        return;
    Settings::setSchemeKind(collection, int(scheme));
    refreshTabPages(collection, false);
}

void MainWidget::schemeNeutralSubKindChangedInteractively(SchemeKind scheme)
{
    const QUuid collection = Settings::lastUsedCollection();
    if (int(scheme) == Settings::schemeNeutralSubKind(collection))
        return;
    Settings::setSchemeNeutralSubKind(collection, int(scheme));
    refreshTabPages(collection, false);
}

void MainWidget::searchForPhrase(const QString &phrase)
{
    const QUuid collection = Settings::lastUsedCollection();
    // The search writes its results into these; a value not set by a match keeps its default and
    // the checks below skip it.
    int pageIndex = -1;
    int rowIndex = -1;
    int segment = -1;
    int mood = 0;
    bool exterior = false;
    if (DB::searchPhrase(collection, phrase, pageIndex, rowIndex, segment, mood, exterior) != DB::ResultOk) {
        // The field keeps what was typed and says that nothing matched.
        if (!phrase.isEmpty()) {
            searchField->showNothingMatched();
            notice->say(localizedOr(collection, QStringLiteral("accessible.search.nomatch"),
                                    QStringLiteral("No colour matches %1"))
                            .arg(phrase));
        }
        return;
    }

    // Every setting is written first and each child repainted once afterwards, so none paints a
    // mix of old and new values.
    bool wheelChanged = false;
    bool moodChanged = false;
    bool cardsChanged = false;
    if (segment > 0 && segment != Settings::segmentIndex(collection)) {
        Settings::setSegmentIndex(collection, segment);
        wheelChanged = true;
    }
    // A match that is not an exterior colour turns the exterior filter off, or it would stay
    // hidden; an exterior match leaves the filter alone.
    if (!exterior && Settings::exteriorColors(collection)) {
        Settings::setExteriorColors(collection, false);
        moodChanged = true;
    }
    const int moodFilter = Settings::moodFilter(collection);
    // An off-white or neutral match sets its own mood as the filter; any other match clears a
    // filter of a different single mood to all moods and leaves a filter of all moods or of its
    // own mood.
    if (mood == OffWhite || mood == Neutral) {
        if (mood != moodFilter) {
            Settings::setMoodFilter(collection, mood);
            moodChanged = true;
        }
    } else if (moodFilter != AllMoods && moodFilter != mood) {
        Settings::setMoodFilter(collection, AllMoods);
        moodChanged = true;
    }
    // Only page and row indexes above 0 are taken over.
    if (pageIndex > 0 && pageIndex != Settings::pageIndex(collection)) {
        Settings::setPageIndex(collection, pageIndex);
        cardsChanged = true;
    }
    if (rowIndex > 0 && rowIndex != Settings::rowIndex(collection)) {
        Settings::setRowIndex(collection, rowIndex);
        cardsChanged = true;
    }

    if (wheelChanged)
        colorWheel->update();
    if (moodChanged)
        moodSelect->update();
    if (cardsChanged) {
        cardRoller->update();
        refreshTabPages(collection, false);
    }
    // The colour found, on the cards, which do not have the focus.
    notice->say(cardRoller->accessibleItemName(cardRoller->accessibleCurrentItem()));
}

void MainWidget::tabPageSelected(TabBarPage newPage)
{
    const QUuid collection = Settings::lastUsedCollection();
    // The tab bar's click path, Ctrl+Tab included, arrives here; selecting the shown page does
    // nothing.
    if (int(newPage) == Settings::tabPageIndex(collection))
        return;
    Settings::setTabPageIndex(collection, int(newPage));
    tabBar->update();
    showTabPage(int(newPage));
}

void MainWidget::showTabPage(int page)
{
    // All pages are hidden first; a page number not listed below leaves the pane empty.
    for (QWidget *p : tabPages())
        p->hide();
    switch (page) {
    case PageOfColorSchemes:
        // The schemes page shows the schemer of the collection's card type, and nothing for other
        // card types.
        if (QWidget *schemer = schemerOfCardType(Settings::lastUsedCollection()))
            schemer->show();
        break;
    case PageOfProducts:
        products->show();
        break;
    case PageOfColorTrendset:
        colorTrendset->show();
        // These two update their backgrounds only after being shown.
        colorTrendset->updateBackground();
        break;
    case PageOfTextures:
        textures->show();
        textures->updateBackground();
        break;
    default:
        break;
    }
}

void MainWidget::capsureItemSelectedInteractively(const QUuid &collectionId, const DB::ColorEntry &colorEntry)
{
    // The page is looked up in the item's own collection before any switch, so an unknown page
    // changes nothing at all.
    DB::ColorPage page;
    if (DB::getPageById(collectionId, colorEntry.pageId, true, page) != DB::ResultOk)
        return;
    if (collectionId != Settings::lastUsedCollection()) {
        collectionChangedInteractively(collectionId);
        // A refused switch must not move the current collection's cards.
        if (collectionId != Settings::lastUsedCollection())
            return;
    }
    // The handlers run in this order, each with its own repaints: a segment change first jumps to
    // that segment's first page, then the page handler moves to the item's page and the row
    // handler to its row.
    if (page.segment != Settings::segmentIndex(collectionId))
        segmentChangedInteractivelyByWheel(page.segment);
    if (page.pageIndex != Settings::pageIndex(collectionId))
        pageChangedInteractively(page.pageIndex);
    if (colorEntry.rowIndex != Settings::rowIndex(collectionId))
        rowChangedInteractively(colorEntry.rowIndex);
}

void MainWidget::selectNearestColor(const QColor &color)
{
    // A transparent colour stands for no colour and selects nothing.
    if (color == QColor(Qt::transparent))
        return;
    qCDebug(lcWidgets).noquote() << QStringLiteral("RGB(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());

    QVector<DB::ColorEntry> rows;
    const NearestMatch match = matchNearestColor(color, rows);
    if (match == NearestNone)
        return;
    DB::ColorEntry result;
    // One match is taken without asking; several are offered in a window-modal dialog, and
    // cancelling it selects nothing.
    if (match == NearestTaken) {
        result = rows.first();
    } else {
        SelectNearestColorDialog dialog(color, rows, this);
        dialog.setWindowModality(Qt::WindowModal);
        if (dialog.exec() != QDialog::Accepted)
            return;
        result = dialog.selectedEntry();
    }

    const QUuid collection = Settings::lastUsedCollection();
    DB::ColorPage page;
    if (DB::getPageById(collection, result.pageId, true, page) != DB::ResultOk)
        return;
    // Only page and row are set; pageChangedInteractively() turns the wheel when the page lies in
    // another segment.
    if (page.pageIndex != Settings::pageIndex(collection))
        pageChangedInteractively(page.pageIndex);
    if (result.rowIndex != Settings::rowIndex(collection))
        rowChangedInteractively(result.rowIndex);
}

MainWidget::NearestMatch MainWidget::matchNearestColor(const QColor &color, QVector<DB::ColorEntry> &rows) const
{
    // The row list is cleared first, so it is empty on NearestNone, unless a look-up before that
    // point already filled it.
    rows.clear();
    const QUuid collection = Settings::lastUsedCollection();
    DB::ColorEntry row;
    // The kept colours spare the scan of every row when none lies that near.
    if (DB::mayHaveRowByRgbNear(collection, color) && DB::findRowByRgbNear(collection, color, row) == DB::ResultOk) {
        rows.append(row);
        return NearestTaken;
    }
    QVector<DB::RowDistance> nearest;
    // Asks for the 6 nearest rows by Lab distance over the whole collection.
    ColorLab::fromColor(color).findNearest(*DB::rowsLabColumns(collection), nearest, 6);
    if (nearest.isEmpty())
        return NearestNone;
    // A near-exact match or a single candidate is taken without a choice.
    if (nearest.first().distance < 0.01 || nearest.size() == 1) {
        if (DB::getRowById(collection, nearest.first().rowId, row) != DB::ResultOk)
            return NearestNone;
        rows.append(row);
        return NearestTaken;
    }
    // Candidates whose row cannot be read are left out, so the offered list can be shorter than
    // the nearest list.
    for (const DB::RowDistance &candidate : std::as_const(nearest)) {
        if (DB::getRowById(collection, candidate.rowId, row) == DB::ResultOk)
            rows.append(row);
    }
    return NearestOffered;
}

void MainWidget::nameChildWidgets(const QUuid &collection)
{
    const struct
    {
        QWidget *widget;
        const char *key;
        const char *fallback;
    } children[] = {{colorWheel, "accessible.wheel", "Colour wheel"},
                    {moodSelect, "accessible.moods", "Moods"},
                    {cardRoller, "accessible.cardroller", "Colour cards"},
                    {tabBar, "accessible.tabs", "Pages"},
                    {colorSchemer, "accessible.schemes", "Colour schemes"},
                    {colorSchemerSintara, "accessible.schemes", "Colour schemes"},
                    {colorTrendset, "accessible.trends", "Colour trends"},
                    {textures, "accessible.textures", "Textures"},
                    {products, "accessible.products", "Products"},
                    {m_myPalette, "accessible.mypalette", "My palette"},
                    {myPaletteFull, "accessible.mypalettefull", "My palette, full size"}};
    // Each widget keeps a name it gave itself; names given here are renewed on every collection
    // switch.
    for (const auto &child : children)
        nameUnnamedWidget(child.widget, collection, QString::fromLatin1(child.key), QString::fromLatin1(child.fallback));
    // The frame takes a click's focus, so a reader lists it among the
    // focusable controls: it is the picker, as the host's title says.
    nameUnnamedWidget(this, collection, QStringLiteral("color.palette.caption"), QStringLiteral("Colour picker"));
    // Only Help and About carry collection texts of their own; plain buttons keep the texts their
    // callers set.
    for (TaskButton *button : std::as_const(taskButtons)) {
        if (auto *help = qobject_cast<HelpButton *>(button))
            help->applyCollectionTexts(collection);
        else if (auto *about = qobject_cast<AboutButton *>(button))
            about->applyCollectionTexts(collection);
    }
}

// ---------------------------------------------------------------------------
// Task buttons

TaskButton *MainWidget::taskButton(ushort key) const
{
    // Unknown keys get the hidden noButton, so callers can call through the result without a null
    // check.
    return taskButtons.value(key, noButton);
}

// Only fills the key's slot: the button is not added to the row order, so it is laid out only when
// its key is already in taskButtonOrder, and a button it replaces stays shown.
void MainWidget::registerTaskButton(ushort key, TaskButton *button)
{
    // taskButton() promises callers a button.
    if (!button)
        return;
    taskButtons.insert(key, button);
}

// Creates the button type the key calls for, replaces any earlier one under the same key, and
// places the key after afterKey, or last when afterKey is 0 or not in the row. The new button is
// positioned by the next layoutChildren().
ushort MainWidget::addTaskButton(ushort key, ushort afterKey)
{
    TaskButton *button = nullptr;
    if (key == HelpTaskButton)
        button = new HelpButton(this);
    else if (key == AboutTaskButton)
        button = new AboutButton(this);
    else
        button = new TaskButton(this);

    // A key stands once in the row; a button it replaces leaves the row.
    if (TaskButton *earlier = taskButtons.value(key))
        earlier->hide();
    taskButtonOrder.removeAll(key);
    taskButtons.insert(key, button);

    // Example: row Save, Load, Help and a new key after Load, at index 1, gives Save, Load, new
    // key, Help.
    const int after = afterKey > 0 ? taskButtonOrder.indexOf(afterKey) : -1;
    if (after >= 0)
        taskButtonOrder.insert(after + 1, key);
    else
        taskButtonOrder.append(key);
    updateTabOrder();
    return key;
}

ushort MainWidget::addAboutButton()
{
    // About is always appended at the end of the row.
    return addTaskButton(AboutTaskButton, 0);
}

ushort MainWidget::addCustomTaskButton(ushort afterKey)
{
    // Takes one above the largest key in use, and at least firstCustomTaskButton: when every key
    // in use is below it, the first call returns firstCustomTaskButton and the next that plus one.
    ushort largest = firstCustomTaskButton - 1;
    for (auto it = taskButtons.cbegin(); it != taskButtons.cend(); ++it)
        largest = qMax(largest, it.key());
    return addTaskButton(ushort(largest + 1), afterKey);
}

void MainWidget::layoutTaskButtons()
{
    if (taskButtons.isEmpty())
        return;
    // Keys come from the button map, so a key registered or added without a row place gets no
    // rectangle; every key in rects has a non-null button, since null ones are never registered.
    const QHash<ushort, QRect> rects =
        MainWidgetLayout::taskButtonRects(m_layout.myPalette, m_layout.search, taskButtonOrder, taskButtons.keys());
    for (auto it = rects.cbegin(); it != rects.cend(); ++it)
        taskButtons.value(it.key())->setGeometry(it.value());
}

QString MainWidget::myPaletteColorCodeAt(const QPoint &cell) const
{
    // Forwarded to My palette, which owns the cells.
    return m_myPalette->colorCodeAt(cell);
}

AboutBox *createAboutBox(QWidget *parent)
{
    // A free function: the about box gets the given parent and an empty second argument.
    return new AboutBox(parent, QString());
}

// ---------------------------------------------------------------------------
// Palette files

QString MainWidget::startPath(const QUuid &collection) const
{
    // Starts at the last file My palette loaded or saved, while it and its folder still exist;
    // otherwise at the collection's default file name in the documents folder, or in the home
    // folder when there is none.
    const QString last = Settings::myPaletteLastSavePath();
    const QFileInfo info(last);
    if (!last.isEmpty() && info.exists() && info.dir().exists())
        return last;
    // A dialog given a folder that does not exist opens in the host's
    // working directory: without a documents folder, start at home.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder + QDir::separator()
        + localized(collection, QStringLiteral("common.filedialog.palettefile.defaultfilename"));
}

// The file the dialog chose, with the suffix it added; empty when cancelled.
static QString runPaletteFileDialog(PaletteFileDialog &dialog)
{
    // Returns the name fileSelected reported, which includes any suffix the dialog added, or an
    // empty string when the dialog was not accepted.
    QString chosen;
    QObject::connect(&dialog, &QFileDialog::fileSelected, &dialog, [&chosen](const QString &file) { chosen = file; });
    if (DesktopServices::execFileDialog(dialog) != QDialog::Accepted)
        return QString();
    return chosen;
}

void MainWidget::saveButtonClicked()
{
    const QUuid collection = Settings::lastUsedCollection();
    // The text format is offered only where the collection allows it; the last format chosen is
    // preselected only while it is still allowed.
    const bool textAllowed = CollectionSettings::savePaletteTextFormat(collection, false);
    QStringList filters {paletteFileFilter};
    if (textAllowed)
        filters << textFileFilter;
    QString selectedFilter =
        Settings::myPaletteSaveFileFormat() == PaletteTextFormat && textAllowed ? textFileFilter : paletteFileFilter;

    PaletteFileDialog dialog(this, localized(collection, QStringLiteral("common.filedialog.palettefile.savedialogcaption")),
                             startPath(collection), QFileDialog::AcceptSave, filters, selectedFilter);
    const QString path = runPaletteFileDialog(dialog);
    if (path.isEmpty())
        return;
    selectedFilter = dialog.selectedNameFilter();
    // The format follows the filter chosen in the dialog, compared case-insensitively, not the
    // file's suffix.
    const bool text = textAllowed && selectedFilter.compare(textFileFilter, Qt::CaseInsensitive) == 0;
    emit savePaletteTo(text ? PaletteTextFormat : PaletteXmlFormat, path);
    // Remembered even if My palette refuses the file; the last path is stored only through
    // paletteFileUsed.
    Settings::setMyPaletteSaveFileFormat(text ? PaletteTextFormat : PaletteXmlFormat);
}

void MainWidget::loadButtonClicked()
{
    const QUuid collection = Settings::lastUsedCollection();
    // Loading offers only the palette format.
    PaletteFileDialog dialog(this, localized(collection, QStringLiteral("common.filedialog.palettefile.opendialogcaption")),
                             startPath(collection), QFileDialog::AcceptOpen, {paletteFileFilter}, paletteFileFilter);
    const QString path = runPaletteFileDialog(dialog);
    if (path.isEmpty())
        return;
    // Only a file My palette took is said to be loaded.
    const QMetaObject::Connection loaded
        = connect(m_myPalette, &MyPaletteWidget::paletteFileUsed, this, [this, collection](const QString &used) {
              notice->say(localizedOr(collection, QStringLiteral("accessible.palette.loaded"),
                                      QStringLiteral("Palette loaded: %1"))
                              .arg(QFileInfo(used).fileName()));
          });
    emit loadPaletteFrom(PaletteXmlFormat, path);
    disconnect(loaded);
    Settings::setMyPaletteSaveFileFormat(PaletteXmlFormat);
}

// ---------------------------------------------------------------------------
// Links

void MainWidget::helpButtonClicked()
{
    const QString link = CollectionSettings::helpLink(Settings::lastUsedCollection());
    const QString app = QStringLiteral("%APP%");
    QUrl url(link);
    if (link.contains(app, Qt::CaseInsensitive)) {
        // "%APP%" as it stands is a stray percent sign, and one of those
        // makes QUrl take every other one literally too; written encoded,
        // the rest of the link keeps its own encoding.
        QString encoded = link;
        encoded.replace(app, QStringLiteral("%25APP%25"), Qt::CaseInsensitive);
        url = QUrl(encoded);
        // Only the path names the library's folder; host, query and
        // fragment stay as written.
        const QString folder = QFileInfo(modulePath()).canonicalPath();
        QString path = url.path(QUrl::FullyDecoded);
        // "/%APP%" was written for drive-letter folders; an absolute folder
        // here brings its own leading slash.
        if (folder.startsWith(QLatin1Char('/')))
            path.replace(QLatin1Char('/') + app, folder, Qt::CaseInsensitive);
        path.replace(app, folder, Qt::CaseInsensitive);
        url.setPath(path, QUrl::DecodedMode);
    }
    if (url.isValid())
        openPage(url);
}

void MainWidget::openPage(const QUrl &url)
{
    // When no program opens the page, the user is told which one failed.
    if (DesktopServices::openUrl(url))
        return;
    // Local files are shown as native paths, other pages as their full URL.
    const QString page = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    QMessageBox *box = windowModalMessageBox(QMessageBox::Information, window()->windowTitle(),
                                             tr("No program on this computer opens this page:\n%1").arg(page),
                                             QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("pageNotOpened"));
    // open() returns at once; the box deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The page's name as it is: a name that looks like mark-up stays text.
    box->setTextFormat(Qt::PlainText);
    box->open();
}

void MainWidget::linkActivated(const QString &link)
{
    const QUuid collection = Settings::lastUsedCollection();
    if (link == copyrightLink || link == mottoLink) {
        // One temporary file per link, kept until the destructor deletes it; later clicks rewrite
        // the same file with the current collection's text.
        QTemporaryFile *file = tempFiles.value(link);
        if (!file) {
            // The XXXXXX is replaced by a unique part when the file is first opened.
            file = new QTemporaryFile(QDir::toNativeSeparators(
                QStringLiteral("%1%2qt_temp_XXXXXX.html").arg(QDir::tempPath(), QDir::separator())));
            tempFiles.insert(link, file);
        }
        if (file->open()) {
            const QString text =
                localized(collection, link == copyrightLink ? QStringLiteral("license.copyright") : QStringLiteral("motto"));
            // A shorter text must not keep the tail of a longer one.
            file->resize(0);
            file->seek(0);
            file->write(text.toUtf8());
            file->close();
        }
        // If rewriting failed, a file left from an earlier click is still shown with its earlier
        // text.
        if (QFile::exists(file->fileName()))
            openPage(QUrl::fromLocalFile(file->fileName()));
    } else if (link == headerLinkKey && !headerLink.isEmpty()) {
        openPage(QUrl(headerLink));
    }
}

// ---------------------------------------------------------------------------
// Capsure watcher

void MainWidget::updateCapsureWatcher()
{
    // Rebuilds the watch from scratch: every watched path is removed and both connections dropped,
    // so calling it twice never connects twice. The folder is watched only if it exists, and the
    // file only if it exists too; the folder's watch catches the file appearing later.
    capsureWatcher->blockSignals(true);
    const QStringList files = capsureWatcher->files();
    if (!files.isEmpty())
        capsureWatcher->removePaths(files);
    const QStringList folders = capsureWatcher->directories();
    if (!folders.isEmpty())
        capsureWatcher->removePaths(folders);
    disconnect(capsureWatcher, SIGNAL(fileChanged(QString)), this, SLOT(capsureFileChanged(QString)));
    disconnect(capsureWatcher, SIGNAL(directoryChanged(QString)), this, SLOT(capsureDirectoryChanged(QString)));

    if (!m_capsureFolder.isEmpty() && QDir(m_capsureFolder).exists()) {
        capsureWatcher->addPath(m_capsureFolder);
        if (QFile::exists(m_capsureFile))
            capsureWatcher->addPath(m_capsureFile);
        connect(capsureWatcher, SIGNAL(fileChanged(QString)), this, SLOT(capsureFileChanged(QString)));
        connect(capsureWatcher, SIGNAL(directoryChanged(QString)), this, SLOT(capsureDirectoryChanged(QString)));
        // Signals are unblocked only when something is watched.
        capsureWatcher->blockSignals(false);
    }
}

void MainWidget::capsureDirectoryChanged(const QString &)
{
    // Keeps the file's watch in line with its existence, and tells the selector of the file in any
    // case, since it may have appeared, gone or been replaced.
    capsureWatcher->blockSignals(true);
    if (QFile::exists(m_capsureFile)) {
        if (!capsureWatcher->files().contains(m_capsureFile))
            capsureWatcher->addPath(m_capsureFile);
    } else if (capsureWatcher->files().contains(m_capsureFile)) {
        capsureWatcher->removePath(m_capsureFile);
    }
    emit onCapsureFileChanged(m_capsureFile);
    capsureWatcher->blockSignals(false);
}

void MainWidget::capsureFileChanged(const QString &)
{
    // Signals are blocked while the watch list is edited, so adding the path does not report the
    // change again.
    capsureWatcher->blockSignals(true);
    // A file replaced by a rename drops out of the watch list.
    if (QFile::exists(m_capsureFile) && !capsureWatcher->files().contains(m_capsureFile))
        capsureWatcher->addPath(m_capsureFile);
    emit onCapsureFileChanged(m_capsureFile);
    capsureWatcher->blockSignals(false);
}

// ---------------------------------------------------------------------------
// My palette, its full-size view and the focus

void MainWidget::onMyPaletteChanged()
{
    // Both forwarders re-emit My palette's signals as the picker's own for the host.
    emit myPaletteChanged();
}

void MainWidget::onMyPaletteSelectionChanged()
{
    emit myPaletteSelectionChanged();
}

void MainWidget::zoomMyPaletteClicked()
{
    // The view is raised above its siblings and starts just right of the picker, then slides to
    // the origin over 350 ms, decelerating.
    myPaletteFull->raise();
    myPaletteFull->move(width(), 0);
    myPaletteFull->show();
    // Stopping a slide does not finish it: the unzoom slide's end would
    // otherwise hide the view at the end of this one.
    slideAnimation->stop();
    disconnect(slideAnimation, SIGNAL(finished()), this, SLOT(unzoomMyPaletteAnimationFinished()));
    slideAnimation->setTargetObject(myPaletteFull);
    slideAnimation->setPropertyName("pos");
    slideAnimation->setStartValue(QPoint(width(), 0));
    slideAnimation->setEndValue(QPoint(0, 0));
    slideAnimation->setDuration(slideDuration);
    slideAnimation->setEasingCurve(QEasingCurve::OutQuart);
    slideAnimation->start();
    // The keyboard focus goes with the user onto the view: a control it
    // covers would keep a focus nobody sees.
    if (isAncestorOf(QApplication::focusWidget()))
        myPaletteFull->setFocus(Qt::OtherFocusReason);
}

void MainWidget::unzoomMyPaletteClicked()
{
    // The focus goes back to the small palette before the slide, so it is not left in a view about
    // to be hidden.
    if (myPaletteFull->isAncestorOf(QApplication::focusWidget()) || myPaletteFull->hasFocus())
        m_myPalette->setFocus(Qt::OtherFocusReason);
    myPaletteFull->raise();
    slideAnimation->stop();
    slideAnimation->setTargetObject(myPaletteFull);
    slideAnimation->setPropertyName("pos");
    // Starts from wherever the view is, so an unzoom during the zoom slide leaves from midway.
    slideAnimation->setStartValue(myPaletteFull->pos());
    slideAnimation->setEndValue(QPoint(-width(), 0));
    slideAnimation->setDuration(slideDuration);
    slideAnimation->setEasingCurve(QEasingCurve::OutQuart);
    // UniqueConnection keeps repeated clicks from connecting the finish handler more than once.
    connect(slideAnimation, SIGNAL(finished()), this, SLOT(unzoomMyPaletteAnimationFinished()), Qt::UniqueConnection);
    slideAnimation->start();
}

void MainWidget::unzoomMyPaletteAnimationFinished()
{
    // Disconnected at once, so the end of a later zoom slide does not hide the view.
    disconnect(slideAnimation, SIGNAL(finished()), this, SLOT(unzoomMyPaletteAnimationFinished()));
    myPaletteFull->hide();
}

void MainWidget::onKeyboardFocusChanged(QWidget *, QWidget *now)
{
    // The search field's text field and My palette's description.
    const bool edit = qobject_cast<QLineEdit *>(now)
        && (now->parentWidget() == searchField || now->parentWidget() == m_myPalette);
    // One of the two signals is emitted on every focus change, even between two controls that are
    // not edit boxes.
    if (edit)
        emit anEditBoxGotFocus();
    else
        emit anEditBoxLostFocus();
}

MainWidget *createMainWidget(QWidget *parent)
{
    // An update may have replaced collection files since the last opening;
    // the name orders then come from the new file too.
    if (DB::reopenChangedDatabaseFiles() > 0)
        DB::loadNameOrders(Settings::lastUsedCollection());
    // The constructor already set the global through the slot before building children; the
    // assignment here writes the same pointer.
    mainWidgetInstance = new MainWidget(&mainWidgetInstance, parent);
    return mainWidgetInstance;
}

} // namespace Velmar
