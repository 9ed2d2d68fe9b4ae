/*
 * Runs one search on a worker thread and hands its progress and result back as queued calls, so
 * that signals are emitted on this object's thread. There alone running_ and generation_ are read
 * and changed; the worker shares only its stop flag.
 */
#include "ui/FinishedSearch.h"

#include <utility>

#include <QMetaObject>

#include "core/Report.h"

FinishedSearch::FinishedSearch(QObject* parent) : QObject(parent) {}

FinishedSearch::~FinishedSearch()
{
    // What it still posts goes with this object.
    stopThread();
}

// Blocks until the worker has ended. A finished thread must be joined as well, since assigning
// over a joinable std::thread ends the program.
void FinishedSearch::stopThread()
{
    if (stop_)
        stop_->store(true);
    if (thread_.joinable())
        thread_.join();
}

void FinishedSearch::start(const GameFolder& folder, const SaveScan& scan, std::shared_ptr<const Report> current,
                           ReportLanguage language)
{
    cancel();
    // The last search has said it stopped; its thread ends at its next save.
    stopThread();
    if (!current)
        return;
    report_ = current;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    const int generation = ++generation_;
    // Folder and scan are copied, so the caller's may change meanwhile.
    thread_ = std::thread([this, folder, scan, current = std::move(current), language, stop = stop_, generation] {
        int told = -1;
        const ReadProgress tell = [this, stop, generation, &told](int read, int total) {
            if (stop->load())
                return false;
            // A hundred steps at most, however many saves; the core tells
            // "all counted" again before each save it reads for texts.
            const int step = total > 0 ? static_cast<int>(static_cast<long long>(read) * 100 / total) : 100;
            // Of 400 saves, the 4th to 7th all give step 1, and only the first of them is posted.
            if (step != told) {
                told = step;
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, read, total] {
                        if (generation == generation_ && running_)
                            emit this->progress(read, total);
                    },
                    Qt::QueuedConnection);
            }
            return true;
        };
        auto result = std::make_shared<FinishedQuests>(FindFinishedQuests(folder, scan, *current, language, tell));
        if (result->cancelled)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, result] {
                // A result of search 1 may still be queued when search 2 has set running_ again;
                // the generation tells them apart.
                if (generation != generation_ || !running_)
                    return;
                running_ = false;
                emit found(*result);
            },
            Qt::QueuedConnection);
    });
}

// Does not wait for the thread, so the window is not held up.
void FinishedSearch::cancel()
{
    if (!running_)
        return;
    running_ = false;
    stop_->store(true);
    emit cancelled();
}
