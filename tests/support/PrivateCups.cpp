/*
 * Runs a CUPS server through a helper program that takes an action and a directory. The
 * constructor makes the directory and the later actions pass the same one, so a server that is
 * stopped and started again keeps its socket path. A failed start or queue action leaves its
 * message in problem_. Child processes such as lpadmin find the server through the environment
 * variables the constructor sets.
 */
#include "PrivateCups.h"

#include "Process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef TALLO_PRIVATE_CUPSD
#error "TALLO_PRIVATE_CUPSD must name tests/cups/private-cupsd"
#endif

namespace {

struct CommandResult {
    int status = -1;  // exit status, or -1 when the command did not exit
    std::string output;
};

CommandResult RunCupsd(const std::string& action, const std::string& dir)
{
    const ProcessResult run = RunProcess(TALLO_PRIVATE_CUPSD, {action, dir});
    return CommandResult{run.status, run.out + run.err};
}

}  // namespace

PrivateCups::PrivateCups()
{
    // Short, since a Unix socket path has room for about 100 characters.
    char pattern[] = "/tmp/tallo-cups-XXXXXX";
    if (!mkdtemp(pattern)) {
        problem_ = "cannot create a temporary directory";
        return;
    }
    dir_ = pattern;
    socket_ = dir_ + "/run/cups.sock";
    if (Start()) {
        setenv("CUPS_SERVER", socket_.c_str(), 1);
        setenv("CUPS_SERVERROOT", (dir_ + "/etc").c_str(), 1);
    }
}

bool PrivateCups::Start()
{
    const CommandResult started = RunCupsd("start", dir_);
    running_ = started.status == 0;
    if (!running_) {
        // Status 77 alone marks the machine as unable to run a server; another failure is only
        // reported in problem_.
        unavailable_ = started.status == 77;
        problem_ = started.output.empty() ? "private-cupsd failed" : started.output;
    }
    return running_;
}

void PrivateCups::Stop()
{
    RunCupsd("stop", dir_);
    running_ = false;
}

bool PrivateCups::RestoreQueue()
{
    const CommandResult added = RunCupsd("queue", dir_);
    if (added.status != 0)
        problem_ = added.output;
    return added.status == 0;
}

bool PrivateCups::SetDefault(const std::string& queue)
{
    return RunProcess("lpadmin", {"-d", queue}).status == 0;
}

int PrivateCups::pid() const
{
    if (!running_)
        return 0;
    // A pid file that is missing or holds no number gives 0, the same answer as for a stopped
    // server.
    std::ifstream in(dir_ + "/run/cupsd.pid");
    int pid = 0;
    in >> pid;
    return pid;
}

PrivateCups::~PrivateCups()
{
    // Empty when mkdtemp failed, and then there is neither a server nor a directory to clear away.
    if (dir_.empty())
        return;
    // Stops only the cupsd this object started; a no-op when none was.
    RunCupsd("stop", dir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}
