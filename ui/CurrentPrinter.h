#pragma once

#include <memory>

#include <QPrinter>

// The application's current printer: the one the metrics measure and the
// print commands use without asking, until Print Setup or the print dialog
// picks another. Null when the system has none.
class CurrentPrinter {
public:
    QPrinter* get() const { return printer_.get(); }
    // `standsIn`: a PDF file printer standing in for a system printer where
    // there was none at start-up.
    void set(std::unique_ptr<QPrinter> printer, bool standsIn = false)
    {
        printer_ = std::move(printer);
        standsIn_ = standsIn && printer_;
    }
    bool standsIn() const { return standsIn_; }

private:
    std::unique_ptr<QPrinter> printer_;
    bool standsIn_ = false;
};
