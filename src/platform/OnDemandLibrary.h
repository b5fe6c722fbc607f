#pragma once

#include <QFunctionPointer>
#include <QString>

// A library of the shell loaded when it is first needed, so that the libraries it links
// (Qt Charts, Qt Multimedia and the audio libraries) stay out of a start that needs none of
// them. "lib<name>.so" is looked for beside the program and, for the tests and benchmarks
// of the build tree, in its bin folder beside theirs. A library stays loaded.
namespace OnDemandLibrary {

// The address of `symbol` in the library; null when the library or the symbol cannot be
// found, which is logged once per library with the loader's reason (palvenor.plugins).
QFunctionPointer resolve(const QString &name, const char *symbol);

} // namespace OnDemandLibrary
