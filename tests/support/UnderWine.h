#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

// Wine answers a few system calls otherwise than Windows does; a test names each case it leaves
// out there, and runs it on Windows itself.
inline bool UnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}
