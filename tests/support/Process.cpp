/*
 * Runs a program as a child process and hands back its exit status with all it wrote to standard
 * output and error. There are two versions, chosen at compile time. The Windows one lets the child
 * write to two files and reads them once it has ended; the other forks and drains two pipes while
 * the child runs. In both, the result starts out with status -1, and a step that fails before the
 * child exists returns it like that, with both texts empty. Past the deadline the child is killed,
 * and what it had written by then is still returned.
 */
#include "Process.h"

#include "core/Platform.h"

#if TALLO_WINDOWS

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>

#include <windows.h>

#include "TempGameFolder.h"

namespace {

// One argument as CommandLineToArgvW, and so the program, reads it back:
// quoted when it holds blanks or quotes, with the backslashes before a quote
// doubled.
std::wstring Quoted(const std::wstring& arg)
{
    // An empty argument has to be quoted as well, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    // Backslashes are held back until the next character shows how many to write. For a\"b the one
    // backslash before the quote becomes 2 * 1 + 1 = 3: two that read back as one, and one that
    // escapes the quote.
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Backslashes at the end stand before the closing quote, so they are doubled or they would
    // escape it.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The environment of this process with `changes` set, as the block that
// CreateProcessW takes: "NAME=value" each ended by a NUL, sorted by name
// without regard to case, as Windows keeps it, and a NUL at the end. Empty
// when nothing is changed: the child then inherits the environment.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& changes)
{
    if (changes.empty())
        return {};
    const auto upper = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towupper(c));
        return text;
    };
    // A name ends at the first '=' after its first character ("=C:=C:\" is one).
    const auto nameOf = [&](const std::wstring& entry) { return upper(entry.substr(0, entry.find(L'=', 1))); };
    std::vector<std::wstring> entries;
    if (wchar_t* current = ::GetEnvironmentStringsW()) {
        // The block is a run of NUL-ended strings closed by an empty one, so each step skips a
        // string and its NUL.
        for (const wchar_t* at = current; *at; at += std::wcslen(at) + 1)
            entries.emplace_back(at);
        ::FreeEnvironmentStringsW(current);
    }
    for (const auto& [name, value] : changes) {
        const std::wstring wide = upper(WidePath(name));
        // The old entry goes first, whatever its case, so that setting PATH replaces Path instead
        // of leaving both. Of two changes to one name, the later wins.
        std::erase_if(entries, [&](const std::wstring& entry) { return nameOf(entry) == wide; });
        entries.push_back(WidePath(name) + L"=" + WidePath(value));
    }
    std::sort(entries.begin(), entries.end(),
              [&](const std::wstring& a, const std::wstring& b) { return nameOf(a) < nameOf(b); });
    std::wstring block;
    for (const std::wstring& entry : entries)
        block += entry + L'\0';
    return block + L'\0';
}

// Binary mode keeps line ends as the child wrote them. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Windows has no user to drop to, no display to take away and no step in
// the child before it starts: the tests that need them do not run there.
// Output goes through files, which the child inherits; so does the
// environment, with the test's changes.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options)
{
    ProcessResult result;
    if (options.asNobody || options.inChild)
        return result;
    TempGameFolder capture;
    const std::string outPath = capture.path("stdout");
    const std::string errPath = capture.path("stderr");
    // TRUE makes the handles inheritable; without it the child could not write to them.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const auto create = [&](const std::string& path) {
        return ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE out = create(outPath);
    const HANDLE err = create(errPath);

    // CreateProcessW gets no application name below, so it takes the program from this first word
    // and searches for it.
    std::wstring commandLine = Quoted(WidePath(program));
    for (const auto& arg : arguments)
        commandLine += L" " + Quoted(WidePath(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring directory = WidePath(options.workingDirectory);
    std::wstring environment = EnvironmentBlock(options.environment);
    const bool started =
        out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                         environment.empty() ? nullptr : environment.data(),
                         directory.empty() ? nullptr : directory.c_str(), &startup, &process);
    ::CloseHandle(out);
    ::CloseHandle(err);
    if (!started)
        return result;
    DWORD status = 0;
    const DWORD waited = ::WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.timeoutMilliseconds));
    if (waited == WAIT_TIMEOUT) {
        // Termination is only requested by the call below, hence the second wait before the files
        // are read. The status stays -1, not the 1 it is killed with.
        result.timedOut = true;
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
    } else if (waited == WAIT_OBJECT_0 && ::GetExitCodeProcess(process.hProcess, &status)) {
        result.status = static_cast<int>(status);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

#else

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A runtime folder for the children of this test program, removed at exit.
class RuntimeDirectory {
public:
    RuntimeDirectory()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallo-runtime-XXXXXX";
        // mkdtemp writes the final name into the pattern itself. On failure the path stays empty,
        // which RunProcess takes as having no folder to offer.
        if (::mkdtemp(pattern.data()) && ::chmod(pattern.c_str(), 0700) == 0)
            path_ = pattern;
    }
    ~RuntimeDirectory()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& RuntimeFolder()
{
    // Made at the first call and shared by all later children of this process.
    static const RuntimeDirectory folder;
    return folder.path();
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options)
{
    ProcessResult result;
    int out[2];
    int err[2];
    // Close-on-exec keeps stray copies of the pipe ends out of started programs; the copies dup2
    // puts on 1 and 2 lose the flag and survive.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers lead into argv's strings, so argv must be complete before they are taken.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const bool ownRuntime = !std::getenv("XDG_RUNTIME_DIR") && !RuntimeFolder().empty();
    // Asked for before the fork, so that the parent owns the folder and removes it.
    const std::string runtime = RuntimeFolder();

    const pid_t pid = ::fork();
    if (pid == 0) {
        // A failed step leaves by _exit, which skips the parent's exit handlers and static
        // destructors, among them the one that removes the runtime folder.
        if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
            ::_exit(126);
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
            ::_exit(126);
        if (options.withoutDisplay) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("QT_QPA_PLATFORM");
        }
        // The folder has mode 0700, so the user nobody could not enter it.
        if (ownRuntime && !options.asNobody)
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Set after the removals and the runtime folder, so the test's own values win.
        for (const auto& [name, value] : options.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (options.inChild)
            options.inChild();
        // The user goes last: once it is dropped, the process may no longer change its groups.
        // inChild has already run with the old rights.
        if (options.asNobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(125);
        ::execvp(cargv[0], cargv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }

    // Both pipes are read as they fill, so that a child writing much to one
    // cannot block on it while the other is waited on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMilliseconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    // Counts the pipes not yet at their end. The loop waits for both to close, not for the child
    // to exit, so a grandchild holding one keeps it going until the deadline.
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // A closed writer may be reported as POLLHUP alone; the read must still happen to meet
            // the end of file.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, and the clean-up after the loop skips them
                // too.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal keeps -1, while one that calls exit(3) gives 3.
    if (!result.timedOut && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

#endif
