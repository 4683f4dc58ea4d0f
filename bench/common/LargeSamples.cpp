/*
 * Prepares the benchmark world in a fixed order: per-user settings are pointed at their own
 * temporary folder, the sample collections are written with a 20,000-row large collection, the
 * host name is set, and the engine is started on the samples folder.
 */
#include "LargeSamples.h"

#include "Engine.h"
#include "Platform.h"
#include "SampleCollections.h"

#include <QSettings>

#include <cstdio>

namespace Velmar {
namespace Bench {

bool LargeSamples::start()
{
    // This comes first, so that nothing the samples or the engine write lands in the real user
    // settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    Samples::Options options;
    options.largeRows = 20000;
    QString error;
    if (!Samples::writeSampleCollections(m_samples.path(), options, &error)) {
        std::fprintf(stderr, "samples: %s\n", qPrintable(error));
        return false;
    }
    setHostApplicationName(QStringLiteral("Revit"));
    const QString module = Platform::moduleFilePath(reinterpret_cast<const void *>(&initializeEngine));
    if (initializeEngine(module, m_samples.path()) != DB::ResultOk) {
        std::fprintf(stderr, "no collection in %s\n", qPrintable(m_samples.path()));
        return false;
    }
    return true;
}

} // namespace Bench
} // namespace Velmar
