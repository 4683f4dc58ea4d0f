/*
 * A fixed-size dialog that lists the colour entries it was given, one combo row per distinct entry
 * id. Choosing a row stores that entry in selected, paints the swatch in its colour, gives the
 * swatch a spoken colour name and enables OK, which accepts the dialog. The positions come from
 * static rectangle helpers fed with the size and font height; the constructor sends itself a
 * resize event so resizeEvent places every child before the first show.
 */
#include "CapsureSelectDialog.h"

#include "FixedSizeWindow.h"
#include "a11y/SpokenColor.h"
#include "TaskButton.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/CrossCollectionQueries.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QResizeEvent>

namespace Velmar {

namespace {

const QSize dialogSize(320, 200);
const QSize okSize(80, 22);

} // namespace

// entries keeps the matches in their given order; both the combo rows and the selection look-up
// walk it.
CapsureSelectDialog::CapsureSelectDialog(const QVector<DB::ColorEntry> &matches, QWidget *parent)
    : QDialog(parent)
    , entries(matches)
{
    const QUuid current = Settings::lastUsedCollection();
    setWindowTitle(localized(current, QStringLiteral("capsure.dialog.caption")));
    // No minimise, maximise or help buttons; the fixed-size hint is dropped too, since
    // FixedSizeWindow::keep holds the size.
    setWindowFlags((windowFlags()
                    & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                        | Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint))
                   | Qt::CustomizeWindowHint);
    setWindowOpacity(1.0);
    setFont(regularFont(2));

    backgroundWidget = new QWidget(this);
    backgroundWidget->setStyleSheet(QStringLiteral("background-color: rgb(123, 123, 123);"));

    combo = new QComboBox(this);
    combo->setFont(font());
    combo->setEditable(false);
    combo->setInsertPolicy(QComboBox::InsertAtBottom);
    combo->raise();
    combo->setAccessibleName(
        localizedOr(current, QStringLiteral("accessible.capsure.matches"), QStringLiteral("Measured colours")));

    swatch = new QWidget(this);
    swatch->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    swatch->raise();

    // Disabled until a row is chosen; itemSelectionChanged enables it.
    ok = new TaskButton(this);
    ok->setText(QStringLiteral("OK"));
    ok->setEnabled(false);
    ok->setDefault(true);
    ok->adjustSize();
    ok->raise();

    hint = new QLabel(this);
    hint->setTextFormat(Qt::PlainText);
    hint->setText(localized(current, QStringLiteral("capsure.dialog.todo")));
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    hint->setStyleSheet(QStringLiteral("color:rgb(240,240,240);border-color:rgb(255,255,255);"));
    hint->setFrameShape(QFrame::Box);
    hint->setFrameShadow(QFrame::Plain);
    hint->raise();
    // A reader that focuses the combo also hears the instruction shown in the hint.
    combo->setAccessibleDescription(hint->text());

    // Ids repeat across collection files: a match's collection is looked up
    // in the global collection's file, where the match was found.
    QHash<qint64, QString> collectionNames;
    // An id is marked here even when its look-up fails, so a missing collection is asked for only
    // once however many matches carry it.
    QHash<qint64, bool> looked;
    for (const DB::ColorEntry &entry : qAsConst(entries)) {
        if (looked.contains(entry.collectionId))
            continue;
        looked.insert(entry.collectionId, true);
        QSharedPointer<DB::Collection> collection;
        if (DB::getCollection(DB::globalFileCollectionUuid(entry.collectionId), collection) == DB::ResultOk
            && collection)
            collectionNames.insert(entry.collectionId, collection->name());
    }
    // Only ids whose names were found count: matches from collections 3 and 7, both found, label
    // rows as "code (name)".
    severalCollections = collectionNames.size() > 1;

    for (const DB::ColorEntry &entry : qAsConst(entries)) {
        const QVariant rowId(qint64(entry.id));
        // Several entries with one id give one row, the first in order.
        if (combo->findData(rowId, Qt::UserRole, Qt::MatchExactly) >= 0)
            continue;
        const QString text = severalCollections
            ? QStringLiteral("%1 (%2)").arg(entry.code(), collectionNames.value(entry.collectionId))
            : entry.code();
        combo->addItem(QIcon(), text, rowId);
    }

    // Called once before connecting, so the swatch and OK match the starting index: the first row,
    // or -1 with no rows, which gives a transparent swatch and a disabled OK.
    itemSelectionChanged(combo->currentIndex());
    connect(combo, SIGNAL(currentIndexChanged(int)), this, SLOT(itemSelectionChanged(int)));
    connect(ok, SIGNAL(clicked()), this, SLOT(okBtnClicked()));

    setFixedSize(dialogSize);
    FixedSizeWindow::keep(this);
    QResizeEvent layout(size(), size());
    QCoreApplication::sendEvent(this, &layout);
}

QRect CapsureSelectDialog::comboBoxRectFor(const QSize &size, int comboHeight)
{
    // For the 320-wide dialog the combo spans x 48..271, from y 20 to 21 + comboHeight.
    return QRect(QPoint(48, 20), QPoint(size.width() - 49, 21 + comboHeight));
}

QRect CapsureSelectDialog::hintLabelRectFor(const QSize &size, int fh)
{
    // Starts at x -1 so the box frame's left edge lies outside the dialog; with fh 16 it covers y
    // 176..200.
    return QRect(QPoint(-1, size.height() - fh - 8), QPoint(size.width(), size.height()));
}

QRect CapsureSelectDialog::okButtonRectFor(const QSize &size, int fh)
{
    // With width 320 and fh 16: left (320 - 80) / 2 = 120, right 199, top 142, bottom 163, which
    // is 80 x 22, the size of okSize.
    const int left = (size.width() - okSize.width()) / 2;
    return QRect(QPoint(left, size.height() - fh - 42), QPoint(left + okSize.width() - 1, size.height() - fh - 21));
}

QRect CapsureSelectDialog::swatchRectFor(const QSize &size, const QRect &comboBox, const QRect &okButton)
{
    // Fills the height between combo and OK, leaving 12 px above and below.
    return QRect(QPoint(48, comboBox.bottom() + 12), QPoint(size.width() - 49, okButton.top() - 12));
}

void CapsureSelectDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize area = size();
    const int fh = QFontMetrics(font()).height();
    const QRect comboRect = comboBoxRectFor(area, combo->minimumSizeHint().height());
    const QRect okRect = okButtonRectFor(area, fh);
    combo->setGeometry(comboRect);
    hint->setGeometry(hintLabelRectFor(area, fh));
    ok->setGeometry(okRect);
    swatch->setGeometry(swatchRectFor(area, comboRect, okRect));
    backgroundWidget->setGeometry(rect());
}

void CapsureSelectDialog::itemSelectionChanged(int itemIndex)
{
    // Transparent black when nothing is chosen, so the grey background shows through the swatch.
    QColor color(0, 0, 0, 0);
    if (itemIndex >= 0) {
        // Row data is the entry id; the first entry with that id is the one the row shows.
        const qint64 rowId = combo->itemData(itemIndex, Qt::UserRole).toLongLong();
        for (const DB::ColorEntry &entry : qAsConst(entries)) {
            if (entry.id == rowId) {
                selected = entry;
                // A damaged row must not make an invalid colour.
                color = QColor(qBound(0, entry.red, 255), qBound(0, entry.green, 255), qBound(0, entry.blue, 255), 255);
                break;
            }
        }
    }
    // The swatch shows the chosen colour; a reader speaks it.
    swatch->setAccessibleName(itemIndex >= 0 ? spokenColorName(selected) : QString());
    swatch->setStyleSheet(QStringLiteral("background-color: rgba(%1, %2, %3, %4);")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue())
                              .arg(color.alpha()));
    // OK is usable only while a row is chosen.
    ok->setEnabled(itemIndex >= 0);
}

void CapsureSelectDialog::okBtnClicked()
{
    accept();
}

} // namespace Velmar
