// Shows one widget of the picker over a database folder, at the place and
// size the main widget's layout gives it, on its piece of the main
// background. With --screenshot FILE it writes a PNG of it and exits.
//
//   velmar-widget-preview [--folder DATABASE_FOLDER] [--screenshot FILE] cardroller|buttons
//
// Without --folder the sample collections are generated into a temporary
// folder. The per-user settings live in a temporary folder too, so every
// preview starts from the same state.

#include "Engine.h"
#include "Platform.h"
#include "SampleCollections.h"
#include "db/CollectionRegistry.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"
#include "widgets/AboutButton.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/HelpButton.h"
#include "widgets/ImageButton.h"
#include "widgets/TaskButton.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFontMetrics>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cmath>

namespace {

const QSize mainWidgetSize(800, 600);
const int stageMargin = 12;

// A piece of the main window: the main background behind the rectangle
// that the previewed widgets occupy in the main widget.
class Stage : public QWidget
{
public:
    explicit Stage(const QRect &area)
        : m_area(area.adjusted(-stageMargin, -stageMargin, stageMargin, stageMargin))
        , m_background(Velmar::globalThemeImage(QStringLiteral("image.widget.main.background"), mainWidgetSize))
    {
        setFixedSize(m_area.size());
        setWindowTitle(QStringLiteral("Widget preview"));
    }

    // Places a child at its main-widget rectangle.
    void place(QWidget *widget, const QRect &rect)
    {
        widget->setParent(this);
        widget->setGeometry(rect.translated(-m_area.topLeft()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(60, 56, 52));
        painter.drawImage(QPoint(0, 0), m_background, m_area);
    }

private:
    QRect m_area;
    QImage m_background;
};

// The bottom of the working rectangle once the link labels' line is taken
// off, as the main widget lays it out.
int contentBottom()
{
    const QFontMetrics metrics(Velmar::regularFont(2));
    return mainWidgetSize.height() - 1 - (metrics.height() + 12);
}

// The card roller between the wheel (mood filter hidden) and the search field.
QRect cardRollerRect()
{
    const int searchTop = contentBottom() - 26;
    const int wheelBottom = 71 + 30 + 10 + 122 - 1;
    return QRect(QPoint(12, wheelBottom + 6), QPoint(12 + 210 - 1, searchTop - 7));
}

// The task-button row of the host: save, load, select colour, help, about,
// in the band of the search field under My palette.
void addTaskButtons(Stage &stage, const QUuid &collection)
{
    const int searchTop = contentBottom() - 26;
    const int bandTop = searchTop + 2;
    const int bandHeight = 22;
    const int left = 235 + 12;
    const int width = (235 + 565 - 1 - 12) - left + 1;
    const int round = bandHeight - 2;
    const double u = (width - 4.0 * 4 - 2 * round) / 3.0;

    double x = left;
    const QStringList keys {QStringLiteral("mypalette.palette.save"), QStringLiteral("mypalette.palette.load"),
                            QStringLiteral("revit.selectcolor.button")};
    for (const QString &key : keys) {
        auto *button = new Velmar::TaskButton(nullptr);
        button->setText(Velmar::localized(collection, key));
        stage.place(button, QRect(int(x), bandTop, int(u), bandHeight));
        x += u + 4;
    }
    auto *help = new Velmar::HelpButton(nullptr);
    stage.place(help, QRect(int(x), bandTop + 1, round, round));
    x += round + 4;
    auto *about = new Velmar::AboutButton(nullptr);
    stage.place(about, QRect(int(x), bandTop + 1, round, round));
}

// My palette's image buttons above the row, right-aligned as in its bar.
void addImageButtons(Stage &stage)
{
    const QStringList keys {QStringLiteral("image.mypalette.zoom"), QStringLiteral("image.mypalette.eraser"),
                            QStringLiteral("image.mypalette.trash"), QStringLiteral("image.mypalette.grid.off")};
    int x = 235 + 565 - 12 - keys.size() * 20;
    const int top = contentBottom() - 26 - 26;
    for (const QString &key : keys) {
        const QImage image = Velmar::globalThemeImage(key, QSize(16, 16));
        auto *button = new Velmar::ImageButton(image, image, nullptr);
        stage.place(button, QRect(QPoint(x, top), image.size()));
        x += 20;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows one widget of the picker."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Database folder (default: generated samples)."),
                      QStringLiteral("DATABASE_FOLDER")});
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Write a PNG and exit."), QStringLiteral("FILE")});
    parser.addPositionalArgument(QStringLiteral("widget"), QStringLiteral("cardroller or buttons"));
    parser.process(app);
    QTextStream err(stderr);

    const QString widget = parser.positionalArguments().value(0);
    if (widget != QLatin1String("cardroller") && widget != QLatin1String("buttons")) {
        parser.showHelp(1);
    }

    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());

    QTemporaryDir samplesDir;
    QString folder = parser.value(QStringLiteral("folder"));
    if (folder.isEmpty()) {
        folder = samplesDir.path();
        QString error;
        if (!Velmar::Samples::writeSampleCollections(folder, Velmar::Samples::Options(), &error)) {
            err << "samples: " << error << Qt::endl;
            return 1;
        }
    }

    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&Velmar::initializeEngine));
    if (Velmar::initializeEngine(module, folder) != Velmar::DB::ResultOk) {
        err << "no collection in " << folder << Qt::endl;
        return 1;
    }
    const QUuid collection = Velmar::Settings::lastUsedCollection();

    QRect area;
    if (widget == QLatin1String("cardroller"))
        area = cardRollerRect();
    else
        area = QRect(QPoint(235, contentBottom() - 26 - 26), QPoint(799 - 12, contentBottom()));

    Stage stage(area);
    if (widget == QLatin1String("cardroller")) {
        stage.place(new Velmar::CardRollerWidget(nullptr), cardRollerRect());
    } else {
        addImageButtons(stage);
        addTaskButtons(stage, collection);
    }
    stage.show();

    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(0, &stage, [&stage, &screenshot, &err]() {
            if (!stage.grab().save(screenshot))
                err << "cannot write " << screenshot << Qt::endl;
            QApplication::exit(0);
        });
    }
    return app.exec();
}
