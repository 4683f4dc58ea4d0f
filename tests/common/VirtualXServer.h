#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace Velmar {
namespace Testing {

// An Xvfb of a test's own, on a display number it picks itself; ended when
// this goes, or with the test process however that ends. Made on the main
// thread only. No TCP: the local socket only. It keeps running as it is when
// its last client leaves, as a desktop's server does while the host's
// window is open: a server that resets then rebuilds its keymap for the
// next client, which on a loaded machine can outlast the library's
// display check.
class VirtualXServer
{
public:
    // Waits until the server listens; extraOptions go after the usual
    // ones. With "-terminate" the server resets, and so ends, when its
    // last client leaves.
    explicit VirtualXServer(const QStringList &extraOptions = QStringList());
    ~VirtualXServer();
    VirtualXServer(const VirtualXServer &) = delete;
    VirtualXServer &operator=(const VirtualXServer &) = delete;

    // ":N"; empty when Xvfb is missing or did not start.
    QString display() const { return m_display; }

    // The server's process id; 0 when it did not start.
    qint64 processId() const { return m_display.isEmpty() ? 0 : m_process.processId(); }

    // True once the server process has ended, waiting up to ms for it.
    bool waitForEnd(int ms);

private:
    QProcess m_process;
    QString m_display;
};

} // namespace Testing
} // namespace Velmar
