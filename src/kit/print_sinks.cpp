/*
 * Paints a report page by page onto a printer, into a PDF file or, for tests, onto throwaway
 * images. A caller starts a print through printTarget() or builds the PDF sink directly, checks
 * that it opened, adds the pages in order and finishes; a sink destroyed earlier drops its work.
 * The PDF sink picks a free name first, then writes through a chain of file writer, device, PDF
 * writer and painter. That chain must be taken down from the painter backwards before the file can
 * be committed.
 */
#include "kit/print_sinks.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "kit/files/data_file.h"
#include "kit/prompt.h"
#include "kit/report_document.h"

namespace kit {

namespace {

class SystemPageSink : public PageSink {
public:
    SystemPageSink(ReportDocument& doc, const QPrinterInfo& info) : printer_(info, QPrinter::HighResolution) {
        printer_.setFullPage(true);
        printer_.setPageLayout(doc.pageLayout());
        printer_.setDocName(doc.reportTemplate().title);
        // This starts the job, so the document name has to be set before it. On failure the
        // painter stays inactive, which is what isOpen() reports.
        painter_.begin(&printer_);
    }
    ~SystemPageSink() override {
        // A painter still active means finish() was not reached. The abort must come before end(),
        // which would otherwise complete the job and let it print.
        if (painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
    }
    bool isOpen() const { return painter_.isActive(); }
    bool addPage(ReportDocument& doc, int page) override {
        // The painter already stands on the first page after begin(), so a print of 3 pages calls
        // newPage() only twice.
        if (pages_++ > 0 && !printer_.newPage()) return false;
        doc.paintPage(painter_, QRectF(0, 0, printer_.width(), printer_.height()), page);
        return true;
    }
    bool finish() override { return painter_.end(); }

private:
    QPrinter printer_;
    // Declared after the printer so that it is destroyed first: a painter must not outlive its
    // device.
    QPainter painter_;
    int pages_ = 0;
};

class SystemPrintTarget : public PrintTarget {
public:
    static QPrinterInfo info(const QString& name) {
        // An unknown name gives a null info, which hasPrinter() turns into false.
        return name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    }
    bool hasPrinter(const QString& name) override { return !info(name).isNull(); }
    std::unique_ptr<PageSink> start(ReportDocument& doc, const QString& name, int, int) override {
        auto sink = std::make_unique<SystemPageSink>(doc, info(name));
        if (!sink->isOpen()) return nullptr;
        return sink;
    }
};

Replaceable<PrintTarget>& targetSlot() {
    static Replaceable<PrintTarget> s([] { return std::make_unique<SystemPrintTarget>(); });
    return s;
}

class RecordingPageSink : public PageSink {
public:
    // Keeps a reference, so the target must outlive the sinks it starts.
    RecordingPageSink(RecordingPrintTarget& target, int first, int last) : target_(target), first_(first), last_(last) {}
    bool addPage(ReportDocument& doc, int page) override {
        QImage sheet(297, 210, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        doc.paintPage(p, QRectF(sheet.rect()), page);
        ++target_.pagesPainted;
        return true;
    }
    bool finish() override {
        // Noted before the result is decided, so a print set to fail is listed too.
        target_.printed << std::make_pair(first_, last_);
        return !target_.fails;
    }

private:
    RecordingPrintTarget& target_;
    int first_, last_;
};

}  // namespace

PrintTarget& printTarget() { return targetSlot().get(); }
std::unique_ptr<PrintTarget> setPrintTarget(std::unique_ptr<PrintTarget> t) {
    return targetSlot().replace(std::move(t));
}

std::unique_ptr<PageSink> RecordingPrintTarget::start(ReportDocument&, const QString&, int first, int last) {
    return std::make_unique<RecordingPageSink>(*this, first, last);
}

namespace {

// For base name "list", pages 1 to 3, the first name is "list_1-3.pdf" and with n = 2 "list_1-3
// (2).pdf".
QString pdfPathOf(const QString& folder, const QString& baseName, int first, int last, int n) {
    const QString name = n == 1 ? QStringLiteral("%1_%2-%3.pdf").arg(baseName).arg(first).arg(last)
                                : QStringLiteral("%1_%2-%3 (%4).pdf").arg(baseName).arg(first).arg(last).arg(n);
    return QDir(folder).filePath(name);
}

// Ends the search for a free name, here and in commit(): the numbers tried run from 1 to 9999.
constexpr int kMaxPdfNames = 10000;

}  // namespace

PdfPageSink::PdfPageSink(ReportDocument& doc, const QString& folder, const QString& baseName, int first, int last)
    : folder_(folder), baseName_(baseName), first_(first), last_(last) {
    // Without a folder the sink stays closed: no file or painter exists, and adding, ending and
    // committing all return false.
    if (folder.isEmpty()) return;
    // Written whole under a temporary name, then given a name no file has
    // (nor a save under way, another copy's print included).
    file_ = std::make_unique<DataFileWriter>();
    bool opened = false;
    while (!opened && name_ < kMaxPdfNames) {
        const QString path = pdfPathOf(folder_, baseName_, first_, last_, name_);
        // The check skips names plainly taken; CreateNew catches one that is taken between the
        // check and the opening.
        if (!QFileInfo::exists(path)) {
            opened = file_->open(path, DataFileWriter::Mode::CreateNew);
            // Only a taken name is worth another try. Any other failure ends the search, as the
            // next names would most likely meet it too.
            if (!opened && file_->failure() != FileFailure::Exists) return;
        }
        // After success name_ stays at the number opened, from which commit() builds the same path
        // again.
        if (!opened) ++name_;
    }
    if (!opened) return;
    device_ = std::make_unique<DataFileDevice>(*file_);
    writer_ = std::make_unique<QPdfWriter>(device_.get());
    // Layout and resolution are set before painting begins, since the page size in pixels that
    // addPage() fills follows from both.
    writer_->setPageLayout(doc.pageLayout());
    writer_->setResolution(300);
    writer_->setTitle(doc.reportTemplate().title);
    writer_->setCreator(programTitle());
    painter_ = std::make_unique<QPainter>();
    // Dropping the painter marks the sink as not open; the started file goes when the sink is
    // destroyed.
    if (!painter_->begin(writer_.get())) painter_.reset();
}

PdfPageSink::~PdfPageSink() {
    // The painter ends before its writer goes; an unfinished file is undone
    // with its writer.
    painter_.reset();
    writer_.reset();
    device_.reset();
    file_.reset();
}

bool PdfPageSink::isOpen() const { return painter_ != nullptr; }

bool PdfPageSink::addPage(ReportDocument& doc, int page) {
    if (!painter_) return false;
    if (pages_++ > 0 && !writer_->newPage()) return false;
    doc.paintPage(*painter_, QRectF(0, 0, writer_->width(), writer_->height()), page);
    return true;
}

bool PdfPageSink::endPainting() {
    if (!painter_) return false;
    // end() writes the rest of the PDF. Writer and device then go, so that nothing refers to the
    // file writer when commit() uses it, possibly on another thread.
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    device_.reset();
    if (!ended) file_.reset();  // undone: no file
    return ended;
}

bool PdfPageSink::commit() {
    // Refuses while painting is still open, and after a failed endPainting(), which has already
    // dropped the file.
    if (!file_ || painter_) return false;
    QString path = pdfPathOf(folder_, baseName_, first_, last_, name_);
    bool named = file_->commit();
    // A file of that name appeared meanwhile: the next free name.
    while (!named && file_->failure() == FileFailure::Exists && ++name_ < kMaxPdfNames) {
        path = pdfPathOf(folder_, baseName_, first_, last_, name_);
        named = file_->commitAs(path);
    }
    // path() stays empty until a commit succeeds.
    if (named) path_ = path;
    return named;
}

}  // namespace kit
