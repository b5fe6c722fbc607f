#pragma once

#include "platform/AppError.h"

// A step of an update that cannot go on. Its message is the plain Chinese sentence the
// updater shows and logs; the program folder is as it was when one is thrown.
class UpdateError : public AppError
{
public:
    using AppError::AppError;
};
