#pragma once

#include <QString>

// What pvupdatemain does after the shell has closed: replaces the main program named by
// pvupdate.INI SERVER/main with its newer copy under "image", in one atomic rename that
// keeps the installed file's mode and takes the copy's last-write time. The copy stays.
// A copy that is a link, no regular file, or not written in a later minute than the
// program is refused. Holds the update lock and takes up an interrupted update first.
namespace CloseTimeReplacer {

enum class Result { Replaced, NothingToDo, Failed };

struct Outcome
{
    Result result = Result::NothingToDo;
    QString message;
};

// Waits up to waitSeconds for the main program to end first. Never throws.
Outcome run(int waitSeconds);

} // namespace CloseTimeReplacer
