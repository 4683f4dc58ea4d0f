/*
 * Draws the collection selector strip and drives its pop-up list. The constructor fills the list
 * from the collection registry. The drop-down button, the keyboard and the list's event filter
 * show and hide the list, and a picked item's id waits in pendingUuid until emitPendingSelection
 * emits it once. Button placement comes from the static rect functions, so layoutChildren,
 * textRect and any other caller agree. applyCollectionTheme reloads the bar image, text colour and
 * name when the collection changes. capsureFileChanged shows or hides the Capsure button and
 * re-lays out through a posted resize event.
 */
#include "CollectionSelectWidget.h"

#include "files/CapsureMatch.h"
#include "CapsureSelectDialog.h"
#include "a11y/ControlName.h"
#include "DropDownButton.h"
#include "FixedSizes.h"
#include "a11y/FocusMark.h"
#include "ImageButton.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/CrossCollectionQueries.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/RegularFile.h"
#include "util/ThemeLookups.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>

namespace Velmar {

namespace {

// Both buttons get this size; the band and gap arithmetic below is worked through with it.
const QSize buttonSize(20, 20);
const QSize capsureImageFallback(16, 16);
// With items 28 high, a list 128 high shows four whole items before it needs to scroll.
const int listHeight = 128;
const int itemHeight = 28;
const QColor gradientBottom(204, 204, 204, 255);
const QColor gradientTop(238, 238, 238, 255);
// The names on the list's own light gradient, whatever the host's palette.
const QColor listTextColor(0, 0, 0);

// Builds the list's background as a linear gradient from gradientBottom at stop 0 to gradientTop
// at stop 1, running from (0.35, 1) to (0.65, 0) of the list's box, so it is lighter at the top.
// Each %9 is filled with 17 spaces placed between the style sheet's tokens.
QString listStyleSheet()
{
    const QString gap(17, QLatin1Char(' '));
    return QStringLiteral("background-color: qlineargradient(spread:pad,%9x1:0.35, y1:1,%9x2:0.65, y2:0,"
                          "%9stop:0 rgba(%1, %2, %3, %4),%9stop:1 rgba(%5, %6, %7, %8)); ")
        .arg(gradientBottom.red())
        .arg(gradientBottom.green())
        .arg(gradientBottom.blue())
        .arg(gradientBottom.alpha())
        .arg(gradientTop.red())
        .arg(gradientTop.green())
        .arg(gradientTop.blue())
        .arg(gradientTop.alpha())
        .arg(gap);
}

// The band of the buttons: m from the top and bottom, right edge m in.
struct ButtonBand
{
    int margin;
    int height;
    int right;
};

// For a 234 x 30 selector and two 20 x 20 buttons: tallest is 20, the margin is (30 - 20) / 2 = 5,
// the band height is 30 - 10 = 20, and right is 234 - 1 - 5 = 228. An odd remainder is truncated,
// so a selector 31 high gives margin 5 and a band 21 high.
ButtonBand buttonBand(const QSize &selectorSize, const QSize &capsureSize, const QSize &dropDownSize)
{
    const int tallest = qMax(dropDownSize.height(), capsureSize.height());
    const int m = (selectorSize.height() - tallest) / 2;
    return ButtonBand {m, selectorSize.height() - 2 * m, selectorSize.width() - 1 - m};
}

QRect inBand(const ButtonBand &band, int right, const QSize &size)
{
    // The rectangle ends one pixel left of right. With right 228 and width 20 it spans x 208 to
    // 227, at y 5 + (20 - 20) / 2 = 5, centred vertically in the band.
    return QRect(QPoint(right - size.width(), band.margin + (band.height - size.height()) / 2), size);
}

} // namespace

CollectionSelectWidget::CollectionSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(collectionSelectFixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The theme is applied before the buttons and list exist, so its layout and background steps
    // find no drop-down and do nothing; both are repeated at the end, once the children are built.
    applyCollectionTheme(Settings::lastUsedCollection());
    setFont(regularFont(3));

    dropDown = new DropDownButton(this);
    dropDown->setObjectName(QStringLiteral("dropDownButton"));
    dropDown->setFixedSize(buttonSize);
    dropDown->setOpen(false);
    // Inside a dialog a focused push button would become its default button,
    // and Return anywhere in the picker would open the list.
    dropDown->setAutoDefault(false);
    // With fewer than two collections the button stays hidden, and keyPressEvent then refuses to
    // open the list as well.
    const QList<QUuid> collections = DB::listCollections();
    if (collections.size() < 2)
        dropDown->hide();

    const QImage capsureImage =
        globalThemeImage(QStringLiteral("image.capsure.button.normal"), capsureImageFallback);
    capsure = new ImageButton(capsureImage, capsureImage, this);
    capsure->setObjectName(QStringLiteral("capsureButton"));
    capsure->setFixedSize(buttonSize);
    capsure->setAutoDefault(false);
    // The button stays hidden until capsureFileChanged reports a present file.
    capsure->hide();

    // The list is created under the selector's parent, so it is a sibling that can overlap other
    // children. ownsList records the parentless case, the only case in which the destructor
    // deletes the list.
    list = new QListWidget(parentWidget());
    list->setObjectName(QStringLiteral("collectionList"));
    ownsList = !parentWidget();
    list->setFont(regularFont(3));
    for (const QUuid &uuid : collections) {
        QSharedPointer<DB::Collection> collection;
        // Collections whose row cannot be read are left out of the list. Each item keeps its id as
        // a braced string under Qt::UserRole, which showCollectionList and listWidgetItemActivated
        // parse back with QUuid.
        if (DB::getCollection(uuid, collection) != DB::ResultOk || !collection)
            continue;
        auto *item = new QListWidgetItem(collection->name(), list);
        item->setData(Qt::UserRole, uuid.toString(QUuid::WithBraces));
        item->setSizeHint(QSize(0, itemHeight));
    }
    list->setAccessibleName(localizedOr(Settings::lastUsedCollection(), QStringLiteral("accessible.collections"),
                                        QStringLiteral("Collections")));
    list->setFrameStyle(QFrame::NoFrame);
    list->setStyleSheet(listStyleSheet());
    QPalette listPalette = list->palette();
    listPalette.setColor(QPalette::All, QPalette::Text, listTextColor);
    list->setPalette(listPalette);
    list->hide();

    connect(dropDown, SIGNAL(clicked()), this, SLOT(dropDownButtonClicked()));
    connect(capsure, SIGNAL(clicked()), this, SLOT(capsureButtonClicked()));
    // The filter sees the list's show, hide, focus and key events before the list handles them;
    // see eventFilter.
    list->installEventFilter(this);
    // Activation and a single click lead to the same slot, which takes the item and closes the
    // list.
    connect(list, SIGNAL(itemActivated(QListWidgetItem *)), this, SLOT(listWidgetItemActivated(QListWidgetItem *)));
    connect(list, SIGNAL(itemClicked(QListWidgetItem *)), this, SLOT(listWidgetItemActivated(QListWidgetItem *)));

    // Now that the children exist, they are placed and the drop-down gets its slice of the bar.
    layoutChildren();
    updateDropDownBackground();
    nameControls(Settings::lastUsedCollection());
    enableAccessibleItems(this);
}

CollectionSelectWidget::~CollectionSelectWidget()
{
    // list is a QPointer and is null once the parent has deleted it. The filter is removed either
    // way, and only a parentless list is deleted here.
    if (list) {
        list->removeEventFilter(this);
        if (ownsList)
            delete list;
    }
}

QSize CollectionSelectWidget::sizeHint() const
{
    return collectionSelectFixedSize;
}

QSize CollectionSelectWidget::minimumSizeHint() const
{
    return collectionSelectFixedSize;
}

void CollectionSelectWidget::applyCollectionTheme(const QUuid &collection)
{
    // The bar image for the current size and the text colour come from the global theme, whatever
    // the collection.
    background = globalThemeImage(QStringLiteral("image.widget.bar.background"), size());
    color = globalThemeColor(QStringLiteral("color.widget.collectionselector.text"), QColor(0, 0, 0, 255));
    QSharedPointer<DB::Collection> found;
    if (DB::getCollection(collection, found) == DB::ResultOk && found)
        name = found->name();
    nameControls(collection);
    layoutChildren();
    updateDropDownBackground();
}

void CollectionSelectWidget::nameControls(const QUuid &collection)
{
    // A reader speaks the collection shown, then what the strip is.
    setControlName(this, name);
    const QString what = localizedOr(collection, QStringLiteral("accessible.collection"), QStringLiteral("Collection"));
    if (accessibleDescription() != what)
        setAccessibleDescription(what);
    setIconControlName(dropDown, localizedOr(collection, QStringLiteral("accessible.collection.choose"),
                                             QStringLiteral("Choose collection")));
    setIconControlName(capsure, localizedOr(collection, QStringLiteral("accessible.capsure"),
                                            QStringLiteral("Capsure match")));
    // The list is still null when the constructor first reaches here through applyCollectionTheme,
    // before the list is created.
    if (list)
        setControlName(list, localizedOr(collection, QStringLiteral("accessible.collections"),
                                         QStringLiteral("Collections")));
}

QRect CollectionSelectWidget::capsureButtonRectFor(const QSize &selectorSize, const QSize &capsureSize,
                                                   const QSize &dropDownSize, bool capsureVisible)
{
    // A hidden Capsure button gets a null QRect, and layoutChildren then leaves it where it is.
    if (!capsureVisible)
        return QRect();
    const ButtonBand band = buttonBand(selectorSize, capsureSize, dropDownSize);
    return inBand(band, band.right, capsureSize);
}

QRect CollectionSelectWidget::dropDownButtonRectFor(const QSize &selectorSize, const QSize &capsureSize,
                                                    const QSize &dropDownSize, bool capsureVisible)
{
    const ButtonBand band = buttonBand(selectorSize, capsureSize, dropDownSize);
    // With the Capsure button shown, the drop-down moves left by its width plus a 2 px gap: 228 -
    // 20 - 2 = 206, so it spans x 186 to 205 and the Capsure button spans x 208 to 227.
    const int right = capsureVisible ? band.right - capsureSize.width() - 2 : band.right;
    return inBand(band, right, dropDownSize);
}

QRect CollectionSelectWidget::textRect() const
{
    QRect area = rect();
    // isHidden is used for the same reason as in layoutChildren. With the drop-down at x 208, the
    // name is centred in x 0 to 207.
    if (dropDown && !dropDown->isHidden())
        area.setRight(dropDown->x() - 1);
    return area;
}

void CollectionSelectWidget::layoutChildren()
{
    if (!dropDown)
        return;
    // Visible to the selector: the selector itself may not be on screen yet.
    const bool capsureShown = capsure && !capsure->isHidden();
    const QSize capsureSize = capsure ? capsure->size() : QSize(0, 0);
    if (capsureShown)
        capsure->move(capsureButtonRectFor(size(), capsureSize, dropDown->size(), true).topLeft());
    dropDown->move(dropDownButtonRectFor(size(), capsureSize, dropDown->size(), capsureShown).topLeft());
    if (list)
        list->setGeometry(QRect(geometry().topLeft() + QPoint(0, height()), QSize(width(), listHeight)));
}

void CollectionSelectWidget::updateDropDownBackground()
{
    // The button gets the slice of the bar image under it, so it paints the same background; this
    // is skipped while no bar image was found.
    if (dropDown && !background.isNull())
        dropDown->setBackground(background.copy(dropDown->geometry()));
}

void CollectionSelectWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The posted resize event from capsureFileChanged also arrives here, which moves the drop-down
    // after the Capsure button appears or goes.
    layoutChildren();
    updateDropDownBackground();
}

void CollectionSelectWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    const auto markFocus = qScopeGuard([&] { paintFocusMark(&painter, this, rect()); });
    painter.drawImage(QPoint(0, 0), background, QRect(0, 0, width(), height()));
    // The slice is recut on every paint, so the button follows the current bar image and its own
    // current position.
    updateDropDownBackground();

    // Drawn twice on purpose, as every custom caption is.
    const QRect area = textRect();
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(color);
    painter.drawText(area, flags, name);
    painter.drawText(area, flags, name);
}

bool CollectionSelectWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (list && watched == list) {
        switch (event->type()) {
        // However the list is shown, it rises above its siblings, takes focus and marks the button
        // open; the button is repainted only when setOpen returns true.
        case QEvent::Show:
            list->raise();
            list->setFocus();
            if (dropDown->setOpen(true))
                dropDown->update();
            break;
        case QEvent::Hide:
            if (dropDown->setOpen(false))
                dropDown->update();
            break;
        // Focus lost to anything but the drop-down closes the list. Focus that moves to the button
        // is let through, so its click toggles the list in dropDownButtonClicked instead of the
        // list hiding here and the click opening it again.
        case QEvent::FocusOut:
            if (QApplication::focusWidget() != dropDown)
                list->hide();
            break;
        case QEvent::KeyPress: {
            // The list passes Escape and Return on to its parents, where the
            // host dialog would close the picker or press its default button.
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Either way the focus goes back to the selector, not to
            // whatever follows the hidden list.
            if (key == Qt::Key_Escape) {
                setFocus(Qt::OtherFocusReason);
                list->hide();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The current item is read before focus leaves, because setFocus takes focus from
                // the list and the FocusOut case hides it. A null item still hides the list, and
                // only an earlier pending pick is emitted.
                QListWidgetItem *item = list->currentItem();
                setFocus(Qt::OtherFocusReason);
                listWidgetItemActivated(item);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CollectionSelectWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad flag is masked off, so keypad Enter and the keypad's Down arrow count as the main
    // keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens = (modifiers == Qt::NoModifier
                        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter
                            || key == Qt::Key_F4 || key == Qt::Key_Down))
        || (modifiers == Qt::AltModifier && key == Qt::Key_Down);
    // Only where the mouse can open it too: with one collection there is
    // nothing to choose.
    if (!opens || !list || !dropDown || dropDown->isHidden()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // An already open list is left as it is, but the key is accepted all the same.
    if (list->isHidden())
        showCollectionList();
    event->accept();
}

void CollectionSelectWidget::selectedCollectionChanged(QUuid collectionId)
{
    applyCollectionTheme(collectionId);
    update();
}

void CollectionSelectWidget::dropDownButtonClicked()
{
    if (!list)
        return;
    if (list->isHidden()) {
        showCollectionList();
    } else {
        // Closing the list with the button emits any pick still pending. listWidgetItemActivated
        // normally emits and clears it first, so usually nothing is sent here.
        list->hide();
        emitPendingSelection();
    }
}

void CollectionSelectWidget::showCollectionList()
{
    // Showing the list first runs the Show case of eventFilter. Then the current collection's
    // item, if it is listed and not hidden, becomes current; otherwise the current item stays as
    // it was.
    list->show();
    const QUuid current = Settings::lastUsedCollection();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!item->isHidden() && QUuid(item->data(Qt::UserRole).toString()) == current) {
            list->setCurrentItem(item);
            break;
        }
    }
    list->setFocus(Qt::OtherFocusReason);
}

void CollectionSelectWidget::listWidgetItemActivated(QListWidgetItem *item)
{
    if (item) {
        const QVariant data = item->data(Qt::UserRole);
        // Only a stored string id is taken; an item without one leaves pendingUuid as it was.
        if (data.isValid() && data.canConvert<QString>())
            pendingUuid = QUuid(data.toString());
    }
    if (list)
        list->hide();
    emitPendingSelection();
}

void CollectionSelectWidget::emitPendingSelection()
{
    // With nothing pending, nothing is emitted. The id is cleared before the signal, so each pick
    // is emitted once, even if a slot calls back into the selector.
    if (pendingUuid.isNull())
        return;
    const QUuid picked = pendingUuid;
    pendingUuid = QUuid();
    emit collectionSelectedInteractively(picked);
}

void CollectionSelectWidget::capsureFileChanged(QString fileName)
{
    // Only a regular file counts: opening a pipe would wait for a writer.
    QFile file(fileName);
    // An empty name counts as absent without opening anything. The path is updated only while the
    // file is present, so a report of absence leaves the last present path in capsurePath.
    const bool present = !fileName.isEmpty() && RegularFile::openForReading(file);
    file.close();
    if (present)
        capsurePath = fileName;

    // The button's visibility changes only when it differs from the report. The resize event is
    // posted rather than sent, so layoutChildren runs later, from the event loop, with the
    // button's new state.
    if (present == capsure->isHidden()) {
        capsure->setVisible(present);
        QCoreApplication::postEvent(this, new QResizeEvent(size(), size()));
    }
    // Every report of a present file restarts the blink, including a repeated report of the same
    // file.
    if (present)
        capsure->startBlinking();
}

void CollectionSelectWidget::capsureButtonClicked()
{
    capsure->stopBlinking();
    // Matches are read from the last present file; when there are none, the click only stops the
    // blink.
    const QVector<DB::ColorEntry> matches = CapsureMatch::matchesOfFile(capsurePath);
    if (matches.isEmpty())
        return;

    QPointer<CapsureSelectDialog> dialog = new CapsureSelectDialog(matches, this);
    // WindowModal blocks input only to the selector's window while exec runs its own event loop.
    dialog->setWindowModality(Qt::WindowModal);
    const int result = dialog->exec();
    // The selector, and the dialog with it, may be gone by now.
    if (!dialog)
        return;
    if (result == QDialog::Accepted) {
        const DB::ColorEntry entry = dialog->selectedEntry();
        // Match ids are database ids of the global collection's file.
        emit capsureItemSelectedInteractively(DB::globalFileCollectionUuid(entry.collectionId), entry);
    }
    if (dialog) {
        capsure->stopBlinking();
        // The dialog is a child of the selector, so it is deleted here rather than kept until the
        // selector goes.
        delete dialog;
    }
}

} // namespace Velmar
