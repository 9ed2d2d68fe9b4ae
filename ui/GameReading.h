#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "ui/CommandLine.h"
#include "ui/ReportDocument.h"

// The game read on a thread of its own while the program makes ready what
// shows it; or, where no thread can be had, when it is asked for.
class GameReading {
public:
    // The save of `suffix` in `folder`, as ReportDocument::readNamed reads
    // it, or without a suffix the newest, as readNewest does.
    GameReading(const GameFolder& folder, std::optional<std::string> suffix, const ReportDocument::ReadOptions& options)
        : read_([folder, suffix = std::move(suffix), options] {
              return suffix ? ReportDocument::readNamed(folder, *suffix, options)
                            : ReportDocument::readNewest(folder, options);
          })
    {
        start();
    }
    // What the command line names: the save it names (--save, or a save as
    // GAME_FOLDER), else the newest; a save named by a path that cannot be
    // read outside any game is why there is no report, as it was named.
    GameReading(const GameFolder& folder, const CommandLine& options, const ReportDocument::ReadOptions& read)
    {
        if (options.saveError && !options.save) {
            read_ = [error = *options.saveError] { return ReportDocument::unreadableSave(error); };
            return;
        }
        read_ = [folder, suffix = options.saveSuffix(), read] {
            return suffix ? ReportDocument::readNamed(folder, *suffix, read) : ReportDocument::readNewest(folder, read);
        };
        start();
    }
    GameRead get() { return reading_.valid() ? reading_.get() : read_(); }

private:
    void start()
    {
        try {
            reading_ = std::async(std::launch::async, read_);
        } catch (const std::system_error&) {
            // No thread: read when asked for.
        }
    }

    std::function<GameRead()> read_;
    std::future<GameRead> reading_;
};
