/*
 * Small helpers whose behaviour differs by system, each chosen at compile time with Qt's OS
 * macros. They cover whether a display exists, whether stderr is a terminal, reading an argument
 * through the wide command line, preparing the standard streams and finding the executable's
 * folder. Each function stands alone and needs no application object.
 */
#include "app/Platform.h"

#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace Platform {

bool HasDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Either variable is enough; one set to an empty value counts as unset.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

bool StderrIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

QString Argument(int argc, char** argv, int index) {
    if (index < 0 || index >= argc)
        return {};
#ifdef Q_OS_WIN
    int count = 0;
    // Windows' own split of the wide command line is trusted only when it yields as many words as
    // argv. Otherwise the index could name a different word, so the local 8-bit argv is used
    // instead.
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        const QString argument = index < count ? QString::fromWCharArray(wide[index]) : QString();
        LocalFree(wide);
        if (count == argc)
            return argument;
    }
#endif
    return QString::fromLocal8Bit(argv[index]);
}

void PrepareStandardStreams() {
#ifdef Q_OS_WIN
    const auto usable = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    };
    const bool out = usable(STD_OUTPUT_HANDLE);
    const bool err = usable(STD_ERROR_HANDLE);
    // The parent's console is attached only when a stream has no handle; a stream that was
    // redirected keeps its target.
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
        // The texts are written as UTF-8.
        SetConsoleOutputCP(CP_UTF8);
    }
    // Binary mode stops the C runtime from turning LF into CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

QString ProgramFolder() {
#ifdef Q_OS_WIN
    // The buffer starts at MAX_PATH and doubles while the returned length fills it, since a full
    // buffer may mean the path was cut. For example, a 300-character path gets 260 back at first,
    // then fits in 520.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return QFileInfo(QString::fromStdWString(path)).absolutePath();
#else
    // Section 0 to -2 drops the last path part, the executable's name; if the link cannot be
    // resolved, the result is empty.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
#endif
}

} // namespace Platform
