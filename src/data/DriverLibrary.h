#pragma once

#include <dlfcn.h>

// The functions of a database client library are taken from the copy that Qt's driver for
// that backend loaded (RTLD_NOLOAD), never linked: a workstation of a site on another
// backend then never loads the library. Each user lists its functions once, in an X-macro
// F(name) F(name) ..., and declares and resolves them with the two macros below:
//
//   struct Functions { LIST(PV_DECLARE_DRIVER_FUNCTION) bool complete = false; };
//   Functions functions;
//   if (void *library = loadedDriverLibrary("libx.so.1")) {
//       functions.complete = true;
//       LIST(PV_RESOLVE_DRIVER_FUNCTION)
//   }

// The library if the process has loaded it already; null otherwise.
inline void *loadedDriverLibrary(const char *soname)
{
    return dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
}

#define PV_DECLARE_DRIVER_FUNCTION(name) decltype(&::name) name = nullptr;

// Needs `functions` and `library` in scope; `complete` stays true only if every name resolves.
#define PV_RESOLVE_DRIVER_FUNCTION(name)                                                                           \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                   \
    functions.complete = functions.complete && functions.name;
