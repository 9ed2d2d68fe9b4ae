#pragma once

#include <memory>

#include <QPrinter>

// The application's current printer: the one the metrics measure and the
// print commands use without asking, until Print Setup or the print dialog
// picks another. Null when the system has none.
class CurrentPrinter {
public:
    QPrinter* get() const { return printer_.get(); }
    void set(std::unique_ptr<QPrinter> printer) { printer_ = std::move(printer); }

private:
    std::unique_ptr<QPrinter> printer_;
};
