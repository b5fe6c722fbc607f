#pragma once

#include <linux/capability.h>

// Root writes into any folder (CAP_DAC_OVERRIDE). While this lives the calling thread
// writes as the folder's permissions say, so a read-only folder refuses root too.
class WithoutPermissionOverride
{
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};
