/*
 * Removes CAP_DAC_OVERRIDE from the calling thread's effective capabilities through raw capget and
 * capset calls. The destructor restores the saved sets, but only if the drop succeeded.
 */
#include "WithoutPermissionOverride.h"

#include <sys/syscall.h>
#include <unistd.h>

WithoutPermissionOverride::WithoutPermissionOverride()
{
    m_header.version = _LINUX_CAPABILITY_VERSION_3;
    m_header.pid = 0;
    if (syscall(SYS_capget, &m_header, m_saved) != 0)
        return;
    // The permitted set is kept, so the saved effective set can be raised again in the destructor.
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    reduced[0].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
}

WithoutPermissionOverride::~WithoutPermissionOverride()
{
    if (m_dropped)
        syscall(SYS_capset, &m_header, m_saved);
}
