#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include <QObject>

#include "core/GameFolder.h"
#include "core/QuestLog.h"
#include "core/SaveScan.h"

class Report;

// Show Finished's search: reads the earlier saves of the current save's
// party (FindFinishedQuests) on a thread of its own, so that the window
// goes on while thousands of saves are read, and says how far it is. Only
// one search runs at a time: a new one, cancel() and the object's end stop
// the one running, which stops before the next save it would read.
class FinishedSearch : public QObject {
    Q_OBJECT

public:
    explicit FinishedSearch(QObject* parent = nullptr);
    ~FinishedSearch() override;

    // Searches the saves of `scan` in `folder` for the quests of `current`'s
    // party that `current` no longer holds, in `language`.
    void start(const GameFolder& folder, const SaveScan& scan, std::shared_ptr<const Report> current,
               ReportLanguage language);
    // Stops the search running, if any: cancelled() follows, found() not.
    void cancel();
    bool running() const { return running_; }
    // The report the last search was of; null before any.
    const std::shared_ptr<const Report>& report() const { return report_; }

signals:
    // The saves read so far, and of how many; told in steps of at least a
    // hundredth, and once at the start and the end.
    void progress(int read, int total);
    // The search ended with what it found.
    void found(const FinishedQuests& result);
    void cancelled();

private:
    void stopThread();

    std::thread thread_;
    // Set to stop the thread running; each search has its own.
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<const Report> report_;
    // Tells a search's results from a later one's.
    int generation_ = 0;
    bool running_ = false;
};
