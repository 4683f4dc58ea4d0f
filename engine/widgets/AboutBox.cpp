#include "AboutBox.h"

#include "a11y/ControlName.h"
#include "FixedSizeWindow.h"
#include "Platform.h"
#include "a11y/ReturnKey.h"
#include "settings/Settings.h"
#include "util/ButtonText.h"
#include "util/Fonts.h"
#include "util/HtmlText.h"
#include "util/ThemeLookups.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace Velmar {

namespace {

// The licence is the collection's HTML: it may show data: images, but never
// makes the dialog read a file it names (a pipe would block for ever, a
// device would never end).
class LicenceText : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return QTextEdit::loadResource(type, name);
        // A real, empty image: for a null one Qt would load the name itself.
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        return QVariant(none);
    }
};

const int margin = 16;
const int lineGap = 4;
const QSize boxSize(680, 480);
// The box paints its own light background: its lines are dark whatever the
// host's palette says.
const QColor lineColor(0, 0, 0);

void useLineColor(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, lineColor);
    label->setPalette(palette);
}

// One line of the label's text in its own font.
void fitToText(QLabel *label)
{
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
}

// A caption longer than its button's width is elided; the whole text is
// then the button's tooltip.
void fitCaption(QPushButton *button, const QString &text, int width)
{
    const QFontMetrics metrics(button->font());
    // What the button adds around its caption.
    const int frame = qMax(0, button->sizeHint().width() - metrics.horizontalAdvance(text));
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width - frame);
    button->setText(buttonText(shown));
    button->setToolTip(shown == text ? QString() : htmlText(text));
    // Else a reader gets the tooltip's markup as the description.
    button->setAccessibleDescription(shown == text ? QString() : text);
    button->resize(width, button->height());
}

// The widths of two buttons that need `first` and `second` pixels in a row
// of `room`: each its need while both fit; else the one that needs less
// keeps its need, up to half the row, and the other takes the rest.
QPair<int, int> shareRow(int first, int second, int room)
{
    if (first + second <= room)
        return {first, second};
    const int half = room / 2;
    if (first <= half)
        return {first, room - first};
    if (second <= half)
        return {room - second, second};
    return {half, room - half};
}

} // namespace

QString engineVersion()
{
    return QStringLiteral("4.0.0");
}

QIcon applicationIcon()
{
    QIcon icon(QStringLiteral(":/image/ui/icon_16.png"));
    for (const char *size : {"32", "48", "64"})
        icon.addFile(QStringLiteral(":/image/ui/icon_%1.png").arg(QLatin1String(size)), QSize(), QIcon::Normal,
                     QIcon::Off);
    return icon;
}

AboutBox::AboutBox(QWidget *parent, const QString &version)
    : QDialog(parent)
    , hostVersion(version)
{
    // A failure leaves a partly built box; the layout copes with that.
    try {
        build();
    } catch (...) {
    }
}

AboutBox::~AboutBox() = default;

void AboutBox::build()
{
    const QUuid collection = Settings::lastUsedCollection();

    setAttribute(Qt::WA_NativeWindow);
    setWindowTitle(localized(collection, QStringLiteral("aboutbox.caption")));
    setWindowIcon(applicationIcon());

    // A title bar with a close button only.
    Qt::WindowFlags flags = windowFlags() | Qt::Dialog | Qt::CustomizeWindowHint;
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
    setWindowFlags(flags | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);

    QFont dialogFont = regularFont(2);
    dialogFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
    setFont(dialogFont);

    logoLabel = new QLabel(this);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setFrameShape(QFrame::NoFrame);
    logoLabel->setPixmap(QPixmap::fromImage(
        themeImage(collection, QStringLiteral("image.about.logo"), QSize(128, 64))));
    logoLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    logoLabel->setFixedSize(128, 48);

    titleLabel = new QLabel(this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFont(QFont(dialogFont.family(), dialogFont.pointSize() + 2, QFont::Bold, false));
    titleLabel->setText(localized(collection, QStringLiteral("aboutbox.main")));
    useLineColor(titleLabel);
    fitToText(titleLabel);

    noticeLabel = new QLabel(this);
    noticeLabel->setTextFormat(Qt::PlainText);
    noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    noticeLabel->setFont(dialogFont);
    noticeLabel->setText(localized(collection, QStringLiteral("aboutbox.copyright")));
    useLineColor(noticeLabel);
    fitToText(noticeLabel);

    versionLabel = new QLabel(this);
    versionLabel->setTextFormat(Qt::PlainText);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setFont(QFont(dialogFont.family(), dialogFont.pointSize() - 2, QFont::Normal, false));
    // One substitution: a placeholder inside a localised text or the host
    // version must stay as it is, not take the next argument.
    const QString bits = QString::number(64);
    const QString version = localized(collection, QStringLiteral("aboutbox.version"));
    versionLabel->setText(hostVersion.isEmpty()
                              ? QStringLiteral("%1 %2 (%3bit)").arg(version, engineVersion(), bits)
                              : QStringLiteral("%1 (engine %2) (%3bit)").arg(hostVersion, engineVersion(), bits));
    useLineColor(versionLabel);
    fitToText(versionLabel);

    licenseText = new LicenceText(this);
    licenseText->setObjectName(QStringLiteral("licenseText"));
    licenseText->setHtml(localized(collection, QStringLiteral("license.copyright")));
    licenseText->setReadOnly(true);
    setControlName(licenseText, localizedOr(collection, QStringLiteral("accessible.about.license"),
                                            QStringLiteral("Licence")));

    const QString qtLicenseCaption = localized(collection, QStringLiteral("aboutbox.qt.license.button"));
    qtLicenseButton = new QPushButton(buttonText(qtLicenseCaption), this);
    qtLicenseButton->setObjectName(QStringLiteral("qtLicenseButton"));
    qtLicenseButton->setAutoDefault(false);
    clickOnReturn(qtLicenseButton);
    qtLicenseButton->adjustSize();
    const QString closeCaption = localized(collection, QStringLiteral("aboutbox.close.button"));
    closeButton = new QPushButton(buttonText(closeCaption), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);
    closeButton->setDefault(true);
    clickOnReturn(closeButton);
    closeButton->adjustSize();
    const int qtLicenseNeed = qtLicenseButton->width() + 6;
    const int closeNeed = closeButton->width() + 6;
    const int buttonWidth = qMax(qtLicenseNeed, closeNeed);
    qtLicenseButton->resize(buttonWidth, qtLicenseButton->height());
    closeButton->resize(buttonWidth, closeButton->height());
    // Both share the row under the text column, a margin apart; when they
    // cannot be as wide as each other, the room goes by need and only what
    // does not fit is cut.
    const int row = boxSize.width() - (margin + logoLabel->width() + margin) - margin;
    if (2 * buttonWidth + margin > row) {
        const QPair<int, int> widths = shareRow(qtLicenseNeed, closeNeed, row - margin);
        fitCaption(qtLicenseButton, qtLicenseCaption, widths.first);
        fitCaption(closeButton, closeCaption, widths.second);
    }

    background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    background->lower();
    background->setStyleSheet(QStringLiteral(
        "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0.5, y2:1, "
        "stop:0 rgba(238, 238, 238, 255), stop:1 rgba(218, 218, 218, 255));"));

    setFixedSize(boxSize);
    FixedSizeWindow::keep(this);
    // Over the picker, on its screen; a box of its own at the primary
    // screen's centre, a third of the way down.
    if (parentWidget()) {
        Platform::placeOverWindowOf(this, parentWidget());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, area.height() / 3);
    }

    connect(closeButton, SIGNAL(clicked()), this, SLOT(accept()));
    connect(qtLicenseButton, SIGNAL(clicked()), this, SLOT(onQtLicenseClicked()));
}

void AboutBox::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    try {
        layOut();
    } catch (...) {
    }
}

void AboutBox::layOut()
{
    // Nothing until construction has got as far as the background.
    if (!background)
        return;
    const int w = width();
    const int h = height();
    background->setGeometry(rect());

    int x = margin;
    if (logoLabel) {
        logoLabel->move(margin, margin);
        x = margin + logoLabel->width() + margin;
    }
    int y = margin;
    for (QLabel *label : {titleLabel, noticeLabel, versionLabel}) {
        if (!label)
            continue;
        label->move(x, y);
        y += label->height() + lineGap;
    }

    const int buttonHeight = qtLicenseButton ? qtLicenseButton->height() : 0;
    if (licenseText)
        licenseText->setGeometry(QRect(QPoint(x, y), QPoint(w - margin - 1, h - buttonHeight - 2 * margin)));
    if (qtLicenseButton)
        qtLicenseButton->move(x, h - buttonHeight - margin);
    if (closeButton)
        closeButton->move(w - closeButton->width() - margin, h - buttonHeight - margin);
}

void AboutBox::onQtLicenseClicked()
{
    // Over the box, as every window of the picker opens.
    QMessageBox::aboutQt(this);
}

} // namespace Velmar
