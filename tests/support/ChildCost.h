#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;
#elif defined(_WIN32)
#include <QDir>

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#endif

// What one run of the program cost, as a child of its own so its peak resident memory is its alone.
struct ChildCost {
    int exitCode = -1;     // -1 when it did not end by itself (a crash, or the processor time ran out)
    double cpuSeconds = 0; // what the input cost, whatever else the machine runs meanwhile
    long peakKb = 0;
};

#if !defined(__has_feature)
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
// AddressSanitizer's shadow memory and checks make both figures meaningless.
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// `marvuta ARGS...` with its output dropped. The child may use at most `cpuLimitSeconds` of
// processor time, so a quadratic return fails the test in seconds instead of hanging it; `env`
// entries ("NAME=value") come before the inherited ones and so win. `binary` runs another build.
inline ChildCost RunInChild(const QStringList& args, const QStringList& env = {}, int cpuLimitSeconds = 20,
                            const QByteArray& binary = QByteArrayLiteral(MARVUTA_BINARY)) {
    ChildCost cost;
#ifdef __linux__
    std::vector<QByteArray> held{binary};
    for (const QString& a : args)
        held.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : held)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> vars;
    for (const QString& e : env)
        vars.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& v : vars)
        envp.push_back(v.data());
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        if (!kSanitizedBuild) {
            const rlimit cpu{rlim_t(cpuLimitSeconds), rlim_t(cpuLimitSeconds)};
            prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            const auto seconds = [](const timeval& t) {
                return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
            };
            cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
            cost.peakKb = usage.ru_maxrss;
            cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
#elif defined(_WIN32)
    // A job object caps the processor time, as RLIMIT_CPU does; the process's own counters give
    // its time and the peak of its working set once it has ended. The arguments are quoted for
    // the C runtime's parsing; none of the tests' ends in a backslash.
    const auto quoted = [](const QString& a) {
        return QLatin1Char('"') + QString(a).replace(QLatin1Char('"'), QLatin1String("\\\"")) +
               QLatin1Char('"');
    };
    QString command = quoted(QDir::toNativeSeparators(QFile::decodeName(binary)));
    for (const QString& a : args)
        command += QLatin1Char(' ') + quoted(a);
    // The environment block: the given entries first (the first of a name wins), then the inherited.
    QString block;
    for (const QString& e : env)
        block += e + QChar(0);
    if (wchar_t* inherited = GetEnvironmentStringsW()) {
        for (const wchar_t* e = inherited; *e; e += wcslen(e) + 1)
            block += QString::fromWCharArray(e) + QChar(0);
        FreeEnvironmentStringsW(inherited);
    }
    block += QChar(0);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION child{};
    std::wstring line = command.toStdWString();
    std::wstring vars = block.toStdWString();
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, vars.data(), nullptr,
                       &startup, &child)) {
        if (job && !kSanitizedBuild) {
            JOBOBJECT_BASIC_LIMIT_INFORMATION limit{};
            limit.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_TIME;
            limit.PerProcessUserTimeLimit.QuadPart = LONGLONG(cpuLimitSeconds) * 10000000;
            SetInformationJobObject(job, JobObjectBasicLimitInformation, &limit, sizeof(limit));
            AssignProcessToJobObject(job, child.hProcess);
        }
        ResumeThread(child.hThread);
        WaitForSingleObject(child.hProcess, INFINITE);
        FILETIME created, exited, kernel, user;
        if (GetProcessTimes(child.hProcess, &created, &exited, &kernel, &user)) {
            const auto seconds = [](const FILETIME& t) {
                return double((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
            };
            cost.cpuSeconds = seconds(kernel) + seconds(user);
        }
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        if (GetProcessMemoryInfo(child.hProcess, &memory, sizeof(memory)))
            cost.peakKb = long(memory.PeakWorkingSetSize / 1024);
        DWORD code = 0;
        // A job that ran out of time ends the process with ERROR_NOT_ENOUGH_QUOTA.
        if (GetExitCodeProcess(child.hProcess, &code) && code != ERROR_NOT_ENOUGH_QUOTA && code < 256)
            cost.exitCode = int(code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    if (job)
        CloseHandle(job);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
#else
    Q_UNUSED(args);
    Q_UNUSED(env);
    Q_UNUSED(cpuLimitSeconds);
    Q_UNUSED(binary);
#endif
    return cost;
}
