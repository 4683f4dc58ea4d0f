/*
 * Shows the picker's main widget over the dialog's whole fixed-size area and adds an about button
 * and a select button to its task-button row. The select button is enabled only while My palette
 * has exactly one selected chip that is not transparent. Pressing it stores that chip's colour and
 * name and accepts the dialog, so a caller reads chosenColor and colorName once exec returns. A
 * non-transparent initial colour is matched to the nearest colour once, by a timer that a show of
 * the visible dialog starts.
 */
#include "RevitAddOnMainWindow.h"

#include "FixedSizes.h"
#include "db/TabPageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ButtonText.h"
#include "util/ThemeLookups.h"
#include "widgets/AboutBox.h"
#include "widgets/FixedSizeWindow.h"
#include "widgets/MainWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/TaskButton.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

namespace {
// Key of the about button in the main widget's task-button row.
const ushort aboutButtonKey = 4;
// The select button goes right after the load button.
const ushort loadButtonKey = 2;
} // namespace

RevitAddOnMainWindow::RevitAddOnMainWindow(const QColor &initial, QWidget *parent)
    : QDialog(parent)
    , initialColor(initial)
{
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(Velmar::mainWidgetFixedSize);
    Velmar::FixedSizeWindow::keep(this);
    // Transparent marks that nothing is chosen: chosenColor reports it until selectColor runs, and
    // callers compare against it.
    selectedColor = QColor(Qt::transparent);

    mainWidget = Velmar::createMainWidget(this);
    mainWidget->move(0, 0);

    mainWidget->addAboutButton();
    // The key the widget returns, not a fixed one, identifies the select button from here on.
    selectButtonKey = mainWidget->addCustomTaskButton(loadButtonKey);

    retranslate(Velmar::Settings::lastUsedCollection());
    // Sets the select button's first enabled state, before any palette signal has arrived.
    onMyPaletteChanged();

    connect(mainWidget, SIGNAL(selectedCollectionChanged(QUuid)), this, SLOT(collectionChanged(QUuid)));
    connect(mainWidget->taskButton(selectButtonKey), SIGNAL(clicked()), this, SLOT(selectColor()));
    // Return on a My palette colour presses the select button, which does
    // nothing while it is disabled.
    connect(mainWidget, SIGNAL(myPaletteColorUseRequested()), mainWidget->taskButton(selectButtonKey), SLOT(click()));
    connect(mainWidget->taskButton(aboutButtonKey), SIGNAL(clicked()), this, SLOT(showAbout()));
    connect(mainWidget, SIGNAL(myPaletteChanged()), this, SLOT(onMyPaletteChanged()));
    connect(mainWidget, SIGNAL(myPaletteSelectionChanged()), this, SLOT(onMyPaletteChanged()));
}

RevitAddOnMainWindow::~RevitAddOnMainWindow() = default;

QString RevitAddOnMainWindow::colorName() const
{
    return m_colorName;
}

QColor RevitAddOnMainWindow::chosenColor() const
{
    return selectedColor;
}

void RevitAddOnMainWindow::retranslate(const QUuid &collection)
{
    mainWidget->taskButton(selectButtonKey)->setText(
        Velmar::buttonText(Velmar::localized(collection, QStringLiteral("revit.selectcolor.button"))));
    setWindowTitle(Velmar::localized(collection, QStringLiteral("color.palette.caption")));
}

void RevitAddOnMainWindow::showEvent(QShowEvent *)
{
    // The base class's show handling is left out on purpose: the dialog
    // places itself before it is shown.
    if (isVisible() && !initialColorShown && initialColor != QColor(Qt::transparent)) {
        QCoreApplication::processEvents();
        // Each timer is a child of the dialog and goes with it; showTimerExhausted acts on the
        // first timeout only, so a second show before it fires adds no second match.
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, SIGNAL(timeout()), this, SLOT(showTimerExhausted()));
        timer->start(100);
    }
}

void RevitAddOnMainWindow::collectionChanged(const QUuid &collectionId)
{
    retranslate(collectionId);
}

void RevitAddOnMainWindow::selectColor()
{
    // With no single selection the initial colour stands: a transparent one rejects the dialog,
    // any other accepts it with the name untouched.
    selectedColor = initialColor;
    Velmar::MyPaletteWidget *palette = mainWidget->myPalette();
    if (palette->selectionCount() == 1) {
        const QPoint cell = palette->selectedCell(0);
        selectedColor = palette->colorAt(cell);
        m_colorName = mainWidget->myPaletteColorCodeAt(cell);
        // The chip may come from another collection or file than the
        // current one: whether its name carries product codes is its own
        // collection's choice, as are the codes.
        const QUuid chipCollection = palette->itemIndexAt(cell).collection;
        if (Velmar::CollectionSettings::exportColorNameAppendProductCode(chipCollection)) {
            QVector<QString> codes;
            Velmar::DB::getProductCodesForRow(chipCollection, palette->rowIdAt(cell), codes);
            // Example: code "X" with product codes "A" and "B" gives "X - A, B"; no codes leave
            // "X" as it is.
            if (!codes.isEmpty())
                m_colorName += QStringLiteral(" - ") + QStringList(codes.begin(), codes.end()).join(QStringLiteral(", "));
        }
    }
    if (selectedColor != QColor(Qt::transparent))
        accept();
    else
        reject();
}

void RevitAddOnMainWindow::showAbout()
{
    Velmar::AboutBox *box = Velmar::createAboutBox(mainWidget);
    box->exec();
    delete box;
}

void RevitAddOnMainWindow::showTimerExhausted()
{
    if (initialColorShown)
        return;
    mainWidget->selectNearestColor(initialColor);
    // Set after the match, so later timeouts leave the user's selection alone.
    initialColorShown = true;
}

void RevitAddOnMainWindow::onMyPaletteChanged()
{
    Velmar::MyPaletteWidget *palette = mainWidget->myPalette();
    // Two selected chips, or one transparent chip, disable the button.
    const bool usable = palette->selectionCount() == 1
        && palette->colorAt(palette->selectedCell(0)) != QColor(Qt::transparent);
    mainWidget->taskButton(selectButtonKey)->setEnabled(usable);
}
