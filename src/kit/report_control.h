// A report's preview with its print job, as the print screens show them.
#pragma once

#include <QFrame>
#include <QString>
#include <memory>

#include "kit/report_document.h"

class QLabel;
class QProgressDialog;
class QPushButton;
class QScrollArea;
class QTimer;

namespace kit {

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
    // One step of a running print, between events. Its phases: the pages
    // there are to print are found, a few at a time, and the print started
    // on its printer or PDF file (true once started; false while pages are
    // still being found or when the print ended there); pages painted until
    // the step's time is up; the print ended: on a printer at once, a PDF
    // file ended in a step of its own and then synced on another thread,
    // looked at each step until it is done.
    void printSlice();
    bool startPrintPages(const Deadline& deadline);
    void paintPrintPages(const Deadline& deadline);
    void finishPrint();
    // Shows the print's dialog once the print has run long enough for it.
    void showProgressWhenDue();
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
