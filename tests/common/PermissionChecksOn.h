#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Velmar {
namespace Testing {

// Takes the file-permission overrides away from this thread for its
// lifetime; the suites run as root, which reads and writes anywhere
// otherwise.
class PermissionChecksOn
{
public:
    PermissionChecksOn()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_ok = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_ok = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionChecksOn()
    {
        if (m_ok)
            syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionChecksOn(const PermissionChecksOn &) = delete;
    PermissionChecksOn &operator=(const PermissionChecksOn &) = delete;

    bool isOk() const { return m_ok; }

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_ok = false;
};

} // namespace Testing
} // namespace Velmar
