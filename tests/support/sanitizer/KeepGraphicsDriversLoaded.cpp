// Linked into every program of the sanitizer build.
//
// Qt's Wayland platform sets up EGL, which loads Mesa's DRI driver, and unloads it again as the program
// ends, before the leak check runs. Memory that the driver's own variables still point to then looks lost,
// allocated from "<unknown module>", so no suppression can name it; and a stale copy of the pointer on some
// stack hides it in most runs, so the check failed now and then. Kept loaded, the driver's variables are
// scanned like any other library's, and a leak it really has would be reported with its name.
#include <dlfcn.h>
#include <link.h>
#include <string_view>

extern "C" int dlclose(void* handle)
{
    using Close = int (*)(void*);
    static const auto close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* library = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library && library->l_name &&
        std::string_view(library->l_name).ends_with("_dri.so"))
        return 0;
    return close(handle);
}
