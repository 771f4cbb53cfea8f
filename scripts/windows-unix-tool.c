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

    /* Wine starts a Unix program without waiting for it or taking its exit status, and the pipes
     * of a Windows parent such as QProcess do not reach it: a shell runs it into files and writes
     * its status last, which this program waits for and passes on with the output. */
    wchar_t folder[MAX_PATH], files[3][MAX_PATH], unixFiles[3][MAX_PATH * 4];
    GetTempPathW(MAX_PATH, folder);
    for (int i = 0; i < 3; ++i) {
        GetTempFileNameW(folder, L"unx", 0, files[i]);
        char* unixPath = toUnix(files[i]);
        if (!unixPath) {
            fprintf(stderr, "no Unix path for %ls\n", files[i]);
            return 127;
        }
        MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, unixFiles[i], MAX_PATH * 4);
        HeapFree(GetProcessHeap(), 0, unixPath);
    }
    DeleteFileW(files[2]);

    static wchar_t line[32768];
    wcscpy(line, L"/bin/sh -c");
    AppendQuoted(line, sizeof line / sizeof line[0],
                 L"o=$1 e=$2 s=$3; shift 3; \"$@\" >\"$o\" 2>\"$e\"; echo $? >\"$s.part\"; mv \"$s.part\" \"$s\"");
    AppendQuoted(line, sizeof line / sizeof line[0], L"sh");
    for (int i = 0; i < 3; ++i)
        AppendQuoted(line, sizeof line / sizeof line[0], unixFiles[i]);
    AppendQuoted(line, sizeof line / sizeof line[0], program);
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
    PROCESS_INFORMATION pi;
    if (!CreateProcessW(L"/bin/sh", line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        fprintf(stderr, "cannot start %ls: error %lu\n", program, GetLastError());
        return 127;
    }
    for (int waited = 0; GetFileAttributesW(files[2]) == INVALID_FILE_ATTRIBUTES; waited += 5) {
        if (waited > 300000) {
            fprintf(stderr, "%ls did not end within five minutes\n", program);
            return 127;
        }
        Sleep(5);
    }
    int code = 127;
    FILE* status = _wfopen(files[2], L"r");
    if (!status || fscanf(status, "%d", &code) != 1)
        code = 127;
    if (status)
        fclose(status);
    const DWORD streams[] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 2; ++i) {
        static char buffer[65536];
        DWORD got = 0, written = 0;
        HANDLE from = CreateFileW(files[i], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                  OPEN_EXISTING, 0, NULL);
        while (from != INVALID_HANDLE_VALUE && ReadFile(from, buffer, sizeof buffer, &got, NULL) && got > 0)
            WriteFile(GetStdHandle(streams[i]), buffer, got, &written, NULL);
        if (from != INVALID_HANDLE_VALUE)
            CloseHandle(from);
    }
    for (int i = 0; i < 3; ++i)
        DeleteFileW(files[i]);
    return code;
}
