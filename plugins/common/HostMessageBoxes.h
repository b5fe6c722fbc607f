#pragma once

#include "platform/MessageBoxes.h"

class HostClient;

// While this lives, the boxes that the shell's code linked into a plug-in shows (through
// its own copy of MessageBoxes) are shown by the host, as the shell's own are: the same
// look, and the host's handler (a test's recorder) sees them.
class HostMessageBoxes
{
public:
    explicit HostMessageBoxes(const HostClient &host);
    ~HostMessageBoxes();
    HostMessageBoxes(const HostMessageBoxes &) = delete;
    HostMessageBoxes &operator=(const HostMessageBoxes &) = delete;

private:
    MessageBoxes::Handler m_previous;
};
