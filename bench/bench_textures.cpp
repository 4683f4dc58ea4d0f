// The textures page on the sample collections: tinting one texture pixel by
// pixel, timed against a plain copy of the same pixels, and the whole page
// made anew for another selected colour (tint read, tiles tinted, painted),
// which has to fit in one frame of 16 ms. Before timing, the program checks
// the tint against the worked example and a direct per-pixel transcription
// on every sample texture, and exits with 1 when they differ.

#include "Engine.h"
#include "Platform.h"
#include "SampleCollections.h"
#include "db/PageQueries.h"
#include "db/TabPageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "widgets/MainWidget.h"
#include "widgets/TexturesViewport.h"
#include "widgets/TexturesWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QUuid collection = Velmar::Samples::uuidOf(Velmar::Samples::interiors);
constexpr double kAlpha = 0.65; // the sample cards' usual texture alpha

struct Fixture
{
    QTemporaryDir settingsDir;
    QTemporaryDir samplesDir;
    std::vector<QImage> textures; // cut to the collection's texture size
    std::vector<QColor> rowColors; // of the selected page
    std::unique_ptr<Velmar::MainWidget> main;
    Velmar::TexturesWidget *page = nullptr;
    bool ok = false;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

bool setUp()
{
    Fixture &f = fixture();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, f.settingsDir.path());
    QString error;
    if (!Velmar::Samples::writeSampleCollections(f.samplesDir.path(), Velmar::Samples::Options(), &error)) {
        std::fprintf(stderr, "samples: %s\n", qPrintable(error));
        return false;
    }
    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    const QString module =
        Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&Velmar::initializeEngine));
    if (Velmar::initializeEngine(module, f.samplesDir.path()) != Velmar::DB::ResultOk) {
        std::fprintf(stderr, "no collection in the samples\n");
        return false;
    }
    Velmar::Settings::setLastUsedCollection(collection);
    Velmar::Settings::setPageIndex(collection, 1);
    Velmar::Settings::setRowIndex(collection, 1);

    const QSize size = Velmar::CollectionSettings::textureSize(collection, QSize(148, 96));
    QHash<qint64, Velmar::DB::Texture> textures;
    Velmar::DB::getTextures(collection, textures);
    for (const Velmar::DB::Texture &texture : qAsConst(textures))
        f.textures.push_back(texture.image.copy(QRect(QPoint(0, 0), size)));
    Velmar::DB::ColorPage page;
    Velmar::DB::getPageByIndex(collection, 1, page);
    for (const Velmar::DB::ColorEntry &row : qAsConst(page.rows))
        f.rowColors.push_back(QColor(row.red, row.green, row.blue));
    if (f.textures.empty() || f.rowColors.size() < 2) {
        std::fprintf(stderr, "the sample page has no textures or too few rows\n");
        return false;
    }

    // The page where the main widget puts it, so that it takes its piece of
    // the background too.
    f.main = std::make_unique<Velmar::MainWidget>(&Velmar::mainWidgetInstance);
    f.main->resize(800, 600);
    f.page = new Velmar::TexturesWidget(f.main.get());
    f.page->setGeometry(235, 101, 565, 226);
    f.main->show();
    QApplication::processEvents();
    f.page->updateBackground();
    if (f.page->texturesView()->tileMap().isEmpty()) {
        std::fprintf(stderr, "the textures page shows no tiles\n");
        return false;
    }
    return true;
}

int referenceChannel(int s, int t, double a)
{
    const int m = int(t * a + s * (1.0 - a));
    return ((s * (m & 255)) >> 8) & 255;
}

bool tintIsExact()
{
    QImage example(1, 1, QImage::Format_ARGB32);
    example.setPixel(0, 0, qRgb(200, 100, 50));
    if (Velmar::TexturesViewport::tintedTexture(example, QColor(255, 0, 0), 0.5).pixel(0, 0) != qRgb(177, 19, 4))
        return false;
    for (const QImage &texture : fixture().textures) {
        for (const QColor &tint : fixture().rowColors) {
            const QImage tinted = Velmar::TexturesViewport::tintedTexture(texture, tint, kAlpha);
            for (int y = 0; y < texture.height(); ++y) {
                for (int x = 0; x < texture.width(); ++x) {
                    const QRgb s = texture.pixel(x, y);
                    const QRgb expected = qRgb(referenceChannel(qRed(s), tint.red(), kAlpha),
                                               referenceChannel(qGreen(s), tint.green(), kAlpha),
                                               referenceChannel(qBlue(s), tint.blue(), kAlpha));
                    if (tinted.pixel(x, y) != expected)
                        return false;
                }
            }
        }
    }
    return true;
}

void BM_TintTexture(benchmark::State &state)
{
    const QImage &texture = fixture().textures.front();
    size_t i = 0;
    for (auto _ : state) {
        const QColor &tint = fixture().rowColors[i++ % fixture().rowColors.size()];
        QImage tinted = Velmar::TexturesViewport::tintedTexture(texture, tint, kAlpha);
        benchmark::DoNotOptimize(tinted.constBits());
    }
    state.SetItemsProcessed(state.iterations() * texture.width() * texture.height());
}
BENCHMARK(BM_TintTexture)->Unit(benchmark::kMicrosecond);

// The yardstick: a deep copy of the same pixels.
void BM_CopyTexture(benchmark::State &state)
{
    const QImage &texture = fixture().textures.front();
    for (auto _ : state) {
        QImage copy = texture.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.SetItemsProcessed(state.iterations() * texture.width() * texture.height());
}
BENCHMARK(BM_CopyTexture)->Unit(benchmark::kMicrosecond);

// Another row selected: the page reads the tint, tints its tiles and paints.
void BM_TexturesPageNewColour(benchmark::State &state)
{
    Velmar::TexturesWidget *page = fixture().page;
    Velmar::TexturesViewport *viewport = page->texturesView();
    QImage target(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    const int rows = int(fixture().rowColors.size());
    int row = 0;
    for (auto _ : state) {
        // Storing the row is the main widget's part, not the page's.
        state.PauseTiming();
        Velmar::Settings::setRowIndex(collection, row++ % rows + 1);
        state.ResumeTiming();
        page->selectedRowChanged();
        viewport->render(&target);
    }
}
BENCHMARK(BM_TexturesPageNewColour)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!setUp())
        return 1;
    if (!tintIsExact()) {
        std::fprintf(stderr, "the tint differs from the per-pixel rule\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().main.reset();
    return 0;
}
