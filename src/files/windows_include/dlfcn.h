// Loading libraries by name, on Windows: the game looks only for Linux's (X11, xcb, SDL2's), which are never there.
#ifndef FILES_WINDOWS_DLFCN_H
#define FILES_WINDOWS_DLFCN_H

#define RTLD_LAZY 1
#define RTLD_NOLOAD 4
#define RTLD_DEFAULT nullptr

inline void* dlopen(const char*, int)
{
    return nullptr;
}
inline void* dlsym(void*, const char*)
{
    return nullptr;
}
inline int dlclose(void*)
{
    return 0;
}

#endif
