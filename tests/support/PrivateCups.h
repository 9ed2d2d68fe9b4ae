#pragma once

#include <string>

class PrivateCups;

// The server that the test program's main started for --private-cups; null
// when it was run without.
PrivateCups* TestPrivateCups();

// A private CUPS server with two PDF queues, "TalloPDF" (Letter by default)
// as its default printer and "TalloA4" (A4 by default), and three queues
// that never print: one paused, one whose backend fails every job, one whose
// backend never finishes; run by tests/support/private-cupsd in a fresh
// temporary directory.
// The constructor starts it and points this process's CUPS clients at it
// (CUPS_SERVER, CUPS_SERVERROOT); the destructor stops that cupsd, by its
// pid, and removes the directory. libcups reads CUPS_SERVER when it is first
// used, so create this before anything in the process asks for printers.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // True when the server runs; otherwise problem() says why not.
    bool running() const { return running_; }
    // True when the machine cannot run one at all (no root, no cupsd, no PPD).
    bool unavailable() const { return unavailable_; }
    const std::string& problem() const { return problem_; }

    // The server's pid; 0 when it does not run.
    int pid() const;
    // Stops the server, or starts it again on the same socket and queue.
    void Stop();
    bool Start();
    // Adds the queue again, as the default printer, after a test removed it.
    bool RestoreQueue();

    static constexpr const char* kQueue = "TalloPDF";
    static constexpr const char* kA4Queue = "TalloA4";
    // Takes jobs, but is paused (cupsdisable) from the start.
    static constexpr const char* kPausedQueue = "TalloPaused";
    // Its backend says "ERROR: the printer caught fire" and exits 1; what
    // becomes of the job then is the queue's error policy.
    static constexpr const char* kFailingQueue = "TalloFire";
    // Its backend says "INFO: warming up" and never finishes.
    static constexpr const char* kStuckQueue = "TalloStuck";
    const std::string& socketPath() const { return socket_; }
    // Where a queue writes what it prints.
    std::string outputPath(const std::string& queue = kQueue) const
    {
        return dir_ + (queue == kA4Queue ? "/out/tallo-a4.pdf" : "/out/tallo.pdf");
    }
    // The folder the server spools its jobs in.
    std::string spoolPath() const { return dir_ + "/spool"; }
    // Makes `queue` the default printer.
    bool SetDefault(const std::string& queue);

private:
    std::string dir_;
    std::string socket_;
    std::string problem_;
    bool running_ = false;
    bool unavailable_ = false;
};
