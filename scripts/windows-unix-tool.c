/* Under Wine, stands in for the Linux program of its own name (pdftotext.exe runs
 * /usr/bin/pdftotext), so the Windows tests read their PDFs back with the host's poppler tools as
 * the Linux tests do. Arguments that are Windows paths become the Unix paths Wine maps them to. */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

typedef char*(CDECL* UnixFileName)(LPCWSTR);

static int IsDrivePath(const wchar_t* arg) {
    return ((arg[0] >= L'A' && arg[0] <= L'Z') || (arg[0] >= L'a' && arg[0] <= L'z')) && arg[1] == L':' &&
           (arg[2] == L'/' || arg[2] == L'\\');
}

/* Appends one argument quoted the way CommandLineToArgvW splits it again. */
static void AppendQuoted(wchar_t* line, size_t room, const wchar_t* arg) {
    size_t at = wcslen(line);
    line[at++] = L' ';
    line[at++] = L'"';
    for (const wchar_t* c = arg; at + 8 < room; ++c) {
        size_t slashes = 0;
        while (*c == L'\\') {
            ++c;
            ++slashes;
        }
        const size_t doubled = *c == 0 ? slashes * 2 : *c == L'"' ? slashes * 2 + 1 : slashes;
        for (size_t i = 0; i < doubled && at + 8 < room; ++i)
            line[at++] = L'\\';
        if (*c == 0)
            break;
        line[at++] = *c;
    }
    line[at++] = L'"';
    line[at] = 0;
}

int wmain(int argc, wchar_t** argv) {
    UnixFileName toUnix =
        (UnixFileName)(void*)GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    if (!toUnix) {
        fputs("this stand-in works under Wine only\n", stderr);
        return 127;
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    const wchar_t* name = wcsrchr(self, L'\\') ? wcsrchr(self, L'\\') + 1 : self;
    wchar_t program[MAX_PATH];
    swprintf(program, MAX_PATH, L"/usr/bin/%ls", name);
    wchar_t* dot = wcsrchr(program, L'.');
    if (dot && _wcsicmp(dot, L".exe") == 0)
        *dot = 0;

    static wchar_t line[32768];
    wcscpy(line, program);
    for (int i = 1; i < argc; ++i) {
        const wchar_t* arg = argv[i];
        wchar_t converted[MAX_PATH * 4];
        if (IsDrivePath(arg)) {
            char* unixPath = toUnix(arg);
            if (unixPath) {
                MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, converted, MAX_PATH * 4);
                HeapFree(GetProcessHeap(), 0, unixPath);
                arg = converted;
            }
        }
        AppendQuoted(line, sizeof line / sizeof line[0], arg);
    }

    STARTUPINFOW si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi;
    if (!CreateProcessW(program, line, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
        fprintf(stderr, "cannot start %ls: error %lu\n", program, GetLastError());
        return 127;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    return (int)code;
}
