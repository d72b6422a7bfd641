/*
 * In builds with the address sanitizer, gives the leak checker its suppressions and pins the
 * graphics driver's libraries in memory; in other builds the call does nothing.
 */
#include "engine/display/driver_leaks.h"

#if __has_feature(address_sanitizer)

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

extern "C" const char* __lsan_default_suppressions() {
  // SDL also leaves a buffer of the desktop bus behind when it has shown a window.
  return "leak:_dri.so\nleak:_mesa.so\nleak:libgallium\nleak:libdbus-1.so\n";
}

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

void Tarnix::ExcuseDriverLeaks() {
  std::vector<std::string> libraries;
  dl_iterate_phdr(
      [](dl_phdr_info* library, size_t, void* names) {
        // Names are copied out first, so `dlopen` isn't called from inside the loader's own walk.
        static_cast<std::vector<std::string>*>(names)->emplace_back(library->dlpi_name);
        return 0;
      },
      &libraries);

  for (const std::string& library : libraries) {
    for (const char* mark : {"_dri.so", "_mesa.so", "libgallium"}) {
      if (library.find(mark) == std::string::npos) continue;
      // `RTLD_NOLOAD` loads nothing new, and `RTLD_NODELETE` keeps the library mapped after later
      // closes.
      dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
  }
}

#else

void Tarnix::ExcuseDriverLeaks() {}

#endif
