#pragma once

#include <QTemporaryDir>

namespace Velmar {
namespace Bench {

// Per-user settings in a folder of their own and the sample collections with
// the 20,000-colour collection, the engine started on them as the host does.
// Lives for the benchmark program's run.
class LargeSamples
{
public:
    // False, with the reason on stderr, when the samples or the engine fail.
    bool start();

    QString settingsPath() const { return m_settings.path(); }
    QString samplesPath() const { return m_samples.path(); }

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_samples;
};

} // namespace Bench
} // namespace Velmar
