// Where a report's printed pages go: the system's printer, a PDF file in a
// folder, or (for tests) a recording stand-in that prints nothing.
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <utility>

#include "kit/replaceable.h"

class QPainter;
class QPdfWriter;

namespace kit {

class DataFileDevice;
class DataFileWriter;
class ReportDocument;

// The pages of one print, handed over one by one. Destroyed before it has
// finished, it leaves nothing behind: nothing is printed and no file made.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Paints the next page of the print: the given page of the report.
    virtual bool addPage(ReportDocument& doc, int page) = 0;
    // Ends the print; false when it failed.
    virtual bool finish() = 0;
};

// Where printed pages go. The program prints on the system's default
// printer; tests install a stand-in so that nothing is ever printed.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // True when the named printer (empty: the system's default printer)
    // is there.
    virtual bool hasPrinter(const QString& printerName) = 0;
    // Starts a print of pages first to last on that printer; null when it
    // cannot start.
    virtual std::unique_ptr<PageSink> start(ReportDocument& doc, const QString& printerName, int first, int last) = 0;
};

PrintTarget& printTarget();
std::unique_ptr<PrintTarget> setPrintTarget(std::unique_ptr<PrintTarget> t);

// Records what it is asked to print; "printer" tells whether it stands for a
// system with a printer. Every printed page is painted, as a printer would.
class RecordingPrintTarget : public PrintTarget {
public:
    bool hasPrinter(const QString&) override { return printer; }
    std::unique_ptr<PageSink> start(ReportDocument& doc, const QString& printerName, int first, int last) override;
    bool printer = false;
    bool fails = false;
    QList<std::pair<int, int>> printed;  // the ranges whose prints were finished
    int pagesPainted = 0;                // by every print, finished or not
};

using ScopedRecordingPrintTarget = ScopedStandIn<PrintTarget, RecordingPrintTarget, setPrintTarget>;

// A PDF file of pages, made whole under a temporary name in folder and then
// given a name not yet used there, derived from baseName and the pages
// ("<baseName>_<first>-<last>.pdf"); unfinished, it leaves no file.
class PdfPageSink : public PageSink {
public:
    PdfPageSink(ReportDocument& doc, const QString& folder, const QString& baseName, int first, int last);
    ~PdfPageSink() override;
    bool isOpen() const;
    bool addPage(ReportDocument& doc, int page) override;
    bool finish() override { return endPainting() && commit(); }
    // finish() in two steps, for a caller that keeps the window live: the
    // painting ends on the thread that painted, then commit() makes the file
    // safe on the disk and names it. commit() touches no GUI object and may
    // run on another thread; a large file takes a while to sync.
    bool endPainting();
    bool commit();
    // The file's path once finished.
    QString path() const { return path_; }

private:
    QString folder_, baseName_;
    int first_, last_;
    int name_ = 1;  // the name tried: 1 plain, n > 1 with " (n)"
    std::unique_ptr<DataFileWriter> file_;
    std::unique_ptr<DataFileDevice> device_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int pages_ = 0;
    QString path_;
};

}  // namespace kit
