/*
 * Builds the counts connection under a client name showing user and purpose.
 */
#include "LoginContext.h"

#include "data/ClientName.h"

CountConnection LoginContext::countConnection() const
{
    return {connectionString, ClientName::forPurpose(ClientName::of(userId), QStringLiteral("counts")), readOnlyLink};
}
