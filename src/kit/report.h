// Reports: a template of our own text format names a results file of the data
// folder, a title and the columns to show; the report lays the file's lines
// out in pages (headings on every page, page numbers), shows them in a
// preview and prints a page range.
//
// Template format (UTF-8 text, one setting a line, "#" starts a comment):
//   title=<report title>
//   data=<file name of the results file, in the template's folder>
//   items=<number of items on every line of the file>
//   header=<a first line equal to this is the file's header, not data>
//   orientation=landscape | portrait
//   column=<heading>|<width in mm>|<item number, from 1>|text|number|time|<left|right|center>
// Items of a line: "quoted text", a bare number (a leading zero optional) or
// a time of day #hh:mm:ss#; a column takes an item of its own kind only.
//
// Files can be very large: the report finds its pages only as far as they
// are asked for, and reads the file as it stood when the report was opened.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QFrame>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "kit/replaceable.h"

class QLabel;
class QPainter;
class QPdfWriter;
class QProgressDialog;
class QPushButton;
class QScrollArea;
class QTimer;

namespace kit {

class DataFileDevice;
class DataFileWriter;

struct ReportColumn {
    enum class Kind { Text, Number, Time };
    QString heading;
    double widthMm = 20;
    int item = 1;  // 1-based item of the line
    Kind kind = Kind::Text;
    Qt::Alignment align = Qt::AlignLeft;
};

struct ReportTemplate {
    QString title;
    QString dataFile;
    QString headerLine;
    int items = 0;
    bool landscape = true;
    QList<ReportColumn> columns;

    // Nullopt with a message naming the faulty line when the text is not a
    // usable template.
    static std::optional<ReportTemplate> parse(const QString& text, QString* error);
};

// One item of a results file line.
struct CsvItem {
    ReportColumn::Kind kind = ReportColumn::Kind::Text;
    QString text;  // as shown: quotes and number signs removed, "0" before a bare "."
};

// Splits one line (without its line end) into items; nullopt when the line
// is not a list of well-formed items.
std::optional<QList<CsvItem>> splitResultsLine(QByteArrayView line);

// A results file laid out in pages by a template.
class ReportDocument {
public:
    // Opens the template at templatePath and the data file it names in the
    // same folder. False with a message for the user when either is
    // missing or unusable.
    bool open(const QString& templatePath, QString* error);
    bool isOpen() const { return file_ != nullptr; }
    const ReportTemplate& reportTemplate() const { return template_; }
    QString dataPath() const;

    int rowsPerPage() const;
    // Finds pages up to the given one; true when that page exists.
    bool hasPage(int page);
    // Finds pages up to the given one until the deadline passes; true when
    // that page exists. False also when the deadline came first: the page
    // is missing only once knownPageCount() is set.
    bool findPages(int page, QDeadlineTimer deadline);
    // Every page; reads the whole file once.
    int pageCount();
    // The page count once the whole file has been read.
    std::optional<int> knownPageCount() const;
    // The display texts of a page's rows, one list per row, in column order.
    QList<QStringList> rows(int page);
    // Line numbers (from 1) of the lines skipped because they do not parse
    // or are too long (over 64 KiB), among the lines read so far; at most
    // the first kSkippedKept of them.
    static constexpr int kSkippedKept = 50;
    const QList<qint64>& skippedLines() const { return skipped_; }
    qint64 skippedCount() const { return skippedCount_; }

    QPageLayout pageLayout() const;
    // Paints the page into target (device units of the painter).
    void paintPage(QPainter& painter, const QRectF& target, int page);

private:
    struct PageStart {
        qint64 offset;
        qint64 line;  // number of the page's first line, from 1
    };
    bool scanTo(int page, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    std::optional<QList<CsvItem>> parseRow(QByteArrayView line) const;

    ReportTemplate template_;
    QString dataPath_;
    std::unique_ptr<QFile> file_;
    qint64 size_ = 0;  // the file's size when opened: nothing later is read
    std::vector<PageStart> pages_;
    qint64 scanOffset_ = 0;
    qint64 scanLine_ = 0;
    qint64 rowsScanned_ = 0;
    bool scanDone_ = false;
    QList<qint64> skipped_;
    qint64 skippedCount_ = 0;
};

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

// Writes pages first to last as a PDF file at once (see PdfPageSink).
// Returns the file's path, empty on failure.
QString writeReportPdf(ReportDocument& doc, int first, int last, const QString& folder, const QString& baseName);

// What a print request came to, with the message for the user (empty when
// there is nothing to say).
struct PrintResult {
    bool printed = false;
    int first = 0, last = 0;  // the pages printed
    QString pdfPath;          // set when the pages went to a PDF file
    QString message;
};

// The report control of the print screens: a paged preview of one report
// and the operations the screens use.
class ReportControl : public QFrame {
    Q_OBJECT
public:
    explicit ReportControl(QWidget* parent = nullptr);
    ~ReportControl() override;

    // Releases the open report, if any.
    void close();
    // Later template names are taken relative to this folder.
    void setDefaultPath(const QString& folder);
    // -1: pages scaled to the control's width; otherwise a percentage of
    // the page's size at 96 dpi.
    void setZoom(int zoom);
    // Opens a template by file name; the preview shows its first page, or
    // a message telling why there is nothing to show.
    bool open(const QString& templateName);
    // Prints pages first to last (1-based, first <= last); printerName empty
    // for the system's default printer. Without a printer the pages go to
    // a new PDF file in the default folder. The pages are found and painted
    // a few at a time between events, under a progress dialog whose cancel
    // stops the print; printFinished tells what it came to (at once when
    // the request is refused). False, and nothing done, while a print runs.
    bool printOut(const QString& printerName, int first, int last);
    bool isPrinting() const { return job_ != nullptr; }
    // Stops a running print: nothing is printed, no file left behind.
    void cancelPrint();

    bool isOpen() const { return doc_ && doc_->isOpen(); }
    ReportDocument* document() { return doc_.get(); }
    int currentPage() const { return page_; }
    void showPage(int page);
    // The reason nothing is shown, when nothing is.
    QString message() const { return problem_; }
    // The dialog of the running print, if any.
    QProgressDialog* printProgress() const;

signals:
    void printFinished(const kit::PrintResult& result);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Hidden with its window (not merely minimized), it stops a running
    // print as closing does.
    void hideEvent(QHideEvent* event) override;

private:
    struct PrintJob;
    void refresh();
    void showProblem(const QString& text);
    void printSlice();
    void endPrint(bool announce);

    QString folder_;
    int zoom_ = -1;
    std::unique_ptr<ReportDocument> doc_;
    QString templateName_;
    QString problem_;
    int page_ = 1;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* skippedLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* view_ = nullptr;
    std::unique_ptr<PrintJob> job_;
    QTimer* printTimer_ = nullptr;
};

}  // namespace kit
