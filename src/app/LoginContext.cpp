#include "LoginContext.h"

LoginContext &loginContext()
{
    static LoginContext context;
    return context;
}
