#pragma once

#include "Enums.h"
#include "db/ColorEntry.h"
#include "db/RowLab.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QVector>
#include <QWidget>

class QFileSystemWatcher;
class QLabel;
class QPropertyAnimation;
class QTemporaryFile;

namespace Velmar {

class AboutBox;
class CardRollerWidget;
class CollectionSelectWidget;
class ColorSchemerSintaraWidget;
class ColorSchemerWidget;
class ColorTrendsetWidget;
class ColorWheelWidget;
class MainWidget;
class MoodSelectWidget;
class MyPaletteFullWidget;
class MyPaletteWidget;
class ProductsWidget;
class SearchWidget;
class SpokenNotice;
class TabBarWidget;
class TaskButton;
class TexturesWidget;

// The live main widget, or null while none exists. Children read it while
// they are being built and test it for null before each use.
extern MainWidget *mainWidgetInstance;

// Task-button keys shared with the host. Keys from firstCustomTaskButton up
// belong to the host's own buttons.
enum TaskButtonKey : ushort {
    SaveTaskButton = 1,
    LoadTaskButton = 2,
    HelpTaskButton = 3,
    AboutTaskButton = 4,
    firstCustomTaskButton = 1000
};

// Where the main widget puts each child, computed from the children's own
// sizes; rectangles have inclusive right and bottom edges. Painting,
// layout, the widget previews and the tests share it.
struct MainWidgetLayout
{
    // What the layout depends on besides the widget's size.
    struct Input
    {
        QSize widgetSize;
        QSize selectorSize;
        QSize wheelSize;
        QSize searchSize;
        // The mood filter's size hint after its relayout, and its size
        // before it (the horizontal centring uses the earlier width).
        QSize moodSize;
        QSize moodSizeBefore;
        bool moodVisible = true;
        // The link labels' sizes and the line height of their font.
        QSize leftLinkSize;
        QSize rightLinkSize;
        int linkLineHeight = 0;
    };

    QRect header;
    QRect selector;
    QRect wheel;
    QRect mood;
    QRect search;
    QRect cardRoller;
    QRect tabBar;
    QRect tabPage;
    QRect myPalette;
    QRect leftLink;
    QRect rightLink;
    // x of the separator line, from the header's foot to the bottom.
    int separatorX = 0;

    static MainWidgetLayout compute(const Input &input);

    // Task buttons in the band of the search field under My palette, one
    // rectangle per key of order that registered holds; keys 3 and 4 are
    // round and get a square.
    static QHash<ushort, QRect> taskButtonRects(const QRect &myPalette, const QRect &search,
                                                const QList<ushort> &order, const QList<ushort> &registered);
};

// The picker's single content widget: a fixed 800 x 600 widget that owns
// every other widget of the picker, paints the background, the collection's
// banner and a separator, lays its children out, stores the navigation
// state that the children report and tells them when to repaint or reload.
// The current collection is always Settings::lastUsedCollection().
class MainWidget : public QWidget
{
    Q_OBJECT

public:
    // Stores the widget's address into *instanceSlot before anything else,
    // so that children created by the constructor already find it.
    explicit MainWidget(MainWidget **instanceSlot, QWidget *parent = nullptr);
    // Removes the temporary link pages and resets mainWidgetInstance when it
    // still points to this widget.
    ~MainWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // CIELAB value and row id of every row of the current collection, in the
    // order the store delivers them.
    const QVector<DB::RowLab> &labIndex() const;
    // Empties labIndex and refills it with the rows of the collection; it
    // stays empty when the collection cannot be read.
    void reloadLabIndex(const QUuid &collection);

    MyPaletteWidget *myPalette() const { return m_myPalette; }
    // Speaks the changes that no focused control shows.
    SpokenNotice *spokenNotice() const { return notice; }

    // The button registered under key, or the hidden placeholder: never null.
    TaskButton *taskButton(ushort key) const;
    // Registers button under key; an earlier button under the same key is
    // dropped from the registry, not deleted. A null button is ignored. The
    // order of the button row is left alone.
    void registerTaskButton(ushort key, TaskButton *button);
    // Creates the button of key (a help button for 3, an about button for
    // 4, a text button otherwise), registers it and places its key right
    // after afterKey in the row, or at the end when afterKey is 0 or absent.
    // It is neither shown nor laid out here. Returns key.
    ushort addTaskButton(ushort key, ushort afterKey);
    // An about button under key 4 at the end of the row; returns 4.
    ushort addAboutButton();
    // A text button under the next free key from 1000 up; returns the key.
    ushort addCustomTaskButton(ushort afterKey);
    // Keys of the button row, left to right.
    QList<ushort> taskButtonKeys() const { return taskButtonOrder; }
    void layoutTaskButtons();

    // The colour code of the chip in a My palette cell (column, row); empty
    // for an empty cell or one outside the grid.
    QString myPaletteColorCodeAt(const QPoint &cell) const;

    // Moves the selection to the current collection's colour closest to
    // color: a row within 2 on each channel, else the nearest by CIEDE2000,
    // asking the user when several candidates come close.
    void selectNearestColor(const QColor &color);
    // What selectNearestColor finds before it asks: NearestTaken with the row
    // to take in rows, NearestOffered with the rows to offer (nearest first),
    // or NearestNone.
    enum NearestMatch { NearestNone, NearestTaken, NearestOffered };
    NearestMatch matchNearestColor(const QColor &color, QVector<DB::ColorEntry> &rows) const;
    // Shows the tab page (a TabBarPage bit) and hides the others.
    void showTabPage(int page);

    // The geometry of the last layout; the header is null before it.
    const MainWidgetLayout &currentLayout() const { return m_layout; }
    QRect headerRect() const { return m_headerRect; }
    // The watched Capsure folder and file of the current collection; empty
    // when the collection does not use Capsure.
    QString capsureFolder() const { return m_capsureFolder; }
    QString capsureFile() const { return m_capsureFile; }

    // The children, for the host and for tests.
    CollectionSelectWidget *collectionSelectWidget() const { return collectionSelector; }
    ColorWheelWidget *colorWheelWidget() const { return colorWheel; }
    MoodSelectWidget *moodSelectWidget() const { return moodSelect; }
    CardRollerWidget *cardRollerWidget() const { return cardRoller; }
    SearchWidget *searchWidget() const { return searchField; }
    TabBarWidget *tabBarWidget() const { return tabBar; }
    ColorSchemerWidget *colorSchemerWidget() const { return colorSchemer; }
    ColorSchemerSintaraWidget *colorSchemerSintaraWidget() const { return colorSchemerSintara; }
    ColorTrendsetWidget *colorTrendsetWidget() const { return colorTrendset; }
    TexturesWidget *texturesWidget() const { return textures; }
    ProductsWidget *productsWidget() const { return products; }
    MyPaletteFullWidget *myPaletteFullWidget() const { return myPaletteFull; }
    QLabel *leftLink() const { return leftLinkLabel; }
    QLabel *rightLink() const { return rightLinkLabel; }

    // The children that follow the current collection, in the order in
    // which selectedCollectionChanged reaches them.
    QList<QWidget *> collectionFollowers() const;

Q_SIGNALS:
    void selectedCollectionChanged(const QUuid &collectionId);
    void savePaletteTo(PaletteFileFormat fileFormat, const QString &path);
    void loadPaletteFrom(PaletteFileFormat expectedFileFormat, const QString &path);
    // The Capsure file of the current collection (empty when Capsure is off)
    // appeared, changed or vanished, or the collection changed.
    void onCapsureFileChanged(const QString &path);
    void myPaletteChanged();
    void myPaletteSelectionChanged();
    // The search field's or My palette's text field took the keyboard focus,
    // or the focus went anywhere else. For the host.
    void anEditBoxGotFocus();
    void anEditBoxLostFocus();
    // Return on a filled cell of My palette, now its only selected cell:
    // the host uses that colour, as its select-colour button does.
    void myPaletteColorUseRequested();

protected Q_SLOTS:
    void onMyPaletteChanged();
    void onMyPaletteSelectionChanged();
    void collectionChangedInteractively(const QUuid &collectionId);
    void segmentChangedInteractivelyByWheel(int newSegment);
    void moodFilterChangedInteractively(Mood newMood);
    void exteriorFilterChangedInteractively(bool exteriorFilter);
    void showMtoChangedInteractively(bool newValue);
    void rollCards(Direction dir);
    void pageChangedInteractively(int newPage);
    void rowChangedInteractively(int newRow);
    void searchForPhrase(const QString &phrase);
    void tabPageSelected(TabBarPage newPage);
    void schemeKindChangedInteractively(SchemeKind scheme);
    void schemeNeutralSubKindChangedInteractively(SchemeKind scheme);
    void saveButtonClicked();
    void loadButtonClicked();
    void helpButtonClicked();
    void capsureDirectoryChanged(const QString &path);
    void capsureFileChanged(const QString &path);
    void capsureItemSelectedInteractively(const QUuid &collectionId, const DB::ColorEntry &colorEntry);
    void linkActivated(const QString &link);
    void zoomMyPaletteClicked();
    void unzoomMyPaletteClicked();
    void unzoomMyPaletteAnimationFinished();
    void onKeyboardFocusChanged(QWidget *old, QWidget *now);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyCollectionTheme(const QUuid &collection);
    void layoutChildren();
    void setLinkLabel(QLabel *label, const QString &text, const QString &link);
    // Opens a page with the desktop's program for it; when there is none,
    // a message names the page so that the user can open it by hand.
    void openPage(const QUrl &url);
    void updateCapsureWatcher();
    void applyFilterChange();
    // A stored mood the collection has no card of under the stored exterior
    // flag (its file was updated, or the choice is older than the file)
    // leaves nothing to roll to: the filter falls back to all moods.
    void settleMoodFilter();
    // The schemer that the collection's card type shows, or null.
    QWidget *schemerOfCardType(const QUuid &collection) const;
    // Repaints the schemer of the card type and refreshes the products and
    // textures pages, each only when visible; textures either for a new page
    // or for a new row.
    void refreshTabPages(const QUuid &collection, bool newRowOnly);
    void refreshTabPages(QWidget *schemer, bool newRowOnly);
    // The five pages under the tab bar.
    QList<QWidget *> tabPages() const;
    void connectChildren();
    // Short accessible names for the children that give themselves none,
    // and the round task buttons' names, in the collection's language.
    void nameChildWidgets(const QUuid &collection);
    // Tab and Shift+Tab follow the picker's columns, top to bottom: the
    // left one (selector, wheel, moods, cards, search), then the right one
    // (tabs, page, My palette, task buttons). Run again whenever a task
    // button is added, which Qt puts at the end of the chain.
    void updateTabOrder();
    QString startPath(const QUuid &collection) const;

    QImage background;
    QImage banner;
    QRect m_headerRect;
    QString headerLink;
    QHash<QString, QTemporaryFile *> tempFiles;
    mutable QVector<DB::RowLab> m_labIndex;
    QUuid m_labIndexCollection;
    mutable bool m_labIndexStale = false;
    CollectionSelectWidget *collectionSelector = nullptr;
    ColorWheelWidget *colorWheel = nullptr;
    MoodSelectWidget *moodSelect = nullptr;
    CardRollerWidget *cardRoller = nullptr;
    SearchWidget *searchField = nullptr;
    TabBarWidget *tabBar = nullptr;
    ColorSchemerWidget *colorSchemer = nullptr;
    ColorSchemerSintaraWidget *colorSchemerSintara = nullptr;
    ColorTrendsetWidget *colorTrendset = nullptr;
    TexturesWidget *textures = nullptr;
    ProductsWidget *products = nullptr;
    MyPaletteWidget *m_myPalette = nullptr;
    MyPaletteFullWidget *myPaletteFull = nullptr;
    QPropertyAnimation *slideAnimation = nullptr;

protected:
    // Created first of all task buttons; hidden for good.
    TaskButton *noButton = nullptr;
    QHash<ushort, TaskButton *> taskButtons;
    QList<ushort> taskButtonOrder;

private:
    QLabel *rightLinkLabel = nullptr;
    QLabel *leftLinkLabel = nullptr;
    QFileSystemWatcher *capsureWatcher = nullptr;
    QString m_capsureFolder;
    QString m_capsureFile;
    QString paletteFileFilter;
    QString textFileFilter;
    MainWidgetLayout m_layout;
    SpokenNotice *notice = nullptr;
};

// Creates a main widget with that parent and makes it mainWidgetInstance.
MainWidget *createMainWidget(QWidget *parent);

// A new about box with that parent and no host version; the caller runs and
// deletes it.
AboutBox *createAboutBox(QWidget *parent);

} // namespace Velmar
