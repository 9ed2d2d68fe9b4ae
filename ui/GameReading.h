#pragma once

#include <functional>
#include <future>
#include <system_error>
#include <utility>

#include "ui/ReportDocument.h"

// The game read on a thread of its own while the program makes ready what
// shows it; or, where no thread can be had, when it is asked for.
class GameReading {
public:
    explicit GameReading(std::function<GameRead()> read) : read_(std::move(read))
    {
        try {
            reading_ = std::async(std::launch::async, read_);
        } catch (const std::system_error&) {
            // No thread: read when asked for.
        }
    }
    GameRead get() { return reading_.valid() ? reading_.get() : read_(); }

private:
    std::function<GameRead()> read_;
    std::future<GameRead> reading_;
};
