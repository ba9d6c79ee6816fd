#include "kit/report_control.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <future>
#include <limits>

#include "kit/clock.h"
#include "kit/print_sinks.h"
#include "kit/start_work.h"

namespace kit {

ReportControl::ReportControl(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    prev_ = new QPushButton(QStringLiteral("前ページ"), this);
    prev_->setObjectName(QStringLiteral("PrevPage"));
    next_ = new QPushButton(QStringLiteral("次ページ"), this);
    next_->setObjectName(QStringLiteral("NextPage"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("PageLabel"));
    skippedLabel_ = new QLabel(this);
    skippedLabel_->setObjectName(QStringLiteral("SkippedLines"));
    skippedLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
    bar->addWidget(prev_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addWidget(skippedLabel_, 1);
    layout->addLayout(bar);
    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("ReportMessage"));
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    layout->addWidget(messageLabel_, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("PreviewArea"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("PageView"));
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);
    connect(prev_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    showProblem(QStringLiteral("帳票が開かれていません。"));
}

ReportControl::~ReportControl() { endPrint(false); }

void ReportControl::close() {
    endPrint(false);  // a running print stops, leaving nothing behind
    doc_.reset();
    templateName_.clear();
    page_ = 1;
    showProblem(QStringLiteral("帳票が開かれていません。"));
}

void ReportControl::setDefaultPath(const QString& folder) { folder_ = folder; }

void ReportControl::setZoom(int zoom) {
    zoom_ = zoom;
    refresh();
}

bool ReportControl::open(const QString& templateName) {
    close();
    templateName_ = templateName;
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) {
        showProblem(QStringLiteral("データフォルダ FData がありません。"));
        return false;
    }
    auto doc = std::make_unique<ReportDocument>();
    QString error;
    if (!doc->open(QDir(folder_).filePath(templateName), &error)) {
        showProblem(error);
        return false;
    }
    doc_ = std::move(doc);
    // A small file is read through at once, so its page count is known.
    if (QFileInfo(doc_->dataPath()).size() < (2 << 20)) doc_->pageCount();
    problem_.clear();
    showPage(1);
    return true;
}

void ReportControl::showProblem(const QString& text) {
    problem_ = text;
    messageLabel_->setText(text);
    messageLabel_->show();
    scroll_->hide();
    view_->clear();
    pageLabel_->clear();
    skippedLabel_->clear();
    prev_->setEnabled(false);
    next_->setEnabled(false);
}

void ReportControl::showPage(int page) {
    if (!isOpen()) return;
    if (page < 1 || !doc_->hasPage(page)) return;
    page_ = page;
    refresh();
}

void ReportControl::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (zoom_ == -1) refresh();
}

void ReportControl::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (!event->spontaneous()) endPrint(false);
}

void ReportControl::refresh() {
    if (!isOpen()) return;
    messageLabel_->hide();
    scroll_->show();
    const QSizeF size = doc_->pageSize();
    int width = 0;
    if (zoom_ == -1) {
        width = scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width() - 2 * scroll_->frameWidth();
    } else {
        width = static_cast<int>(size.width() / 254.0 * 96.0 * std::clamp(zoom_, 10, 400) / 100.0);
    }
    width = std::max(width, 100);
    const int height = static_cast<int>(width * size.height() / size.width());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        doc_->paintPage(p, QRectF(0, 0, width, height), page_);
    }
    view_->setPixmap(QPixmap::fromImage(image));
    view_->resize(image.size());

    const auto count = doc_->knownPageCount();
    pageLabel_->setText(count ? QStringLiteral("%1 / %2 ページ").arg(page_).arg(*count)
                              : QStringLiteral("%1 ページ").arg(page_));
    prev_->setEnabled(page_ > 1);
    next_->setEnabled(doc_->hasPage(page_ + 1));
    const QList<qint64>& skipped = doc_->skippedLines();
    if (skipped.isEmpty()) {
        skippedLabel_->clear();
    } else {
        QStringList numbers;
        for (qsizetype i = 0; i < std::min<qsizetype>(skipped.size(), 10); ++i) numbers << QString::number(skipped[i]);
        QString text = QStringLiteral("読めない行を飛ばしました: %1行目").arg(numbers.join(QStringLiteral(", ")));
        if (doc_->skippedCount() > numbers.size())
            text += QStringLiteral(" ほか（計%1行）").arg(doc_->skippedCount());
        skippedLabel_->setText(text);
    }
}

// One print running: its pages are first found, then painted a few at a
// time, each step between events.
struct ReportControl::PrintJob {
    QString printerName;
    int first = 0, last = 0;  // as asked
    int end = 0;              // the last page there is to print, once found
    int next = 0;             // the next page to paint
    bool toPdf = false;
    std::unique_ptr<PageSink> sink;
    // A finished PDF being synced and named on another thread. Declared after
    // the sink, so that it is waited for before the sink goes.
    std::future<bool> committing;
    QPointer<QProgressDialog> progress;
    PrintResult result;
    QStringList notes;
    qint64 startedMs = 0;  // on the kit's clock
};

namespace {

// How long one step of a print may keep the window busy.
constexpr int kPrintSliceMs = 25;
// When a print still runs this long after it began, its dialog shows.
constexpr int kProgressAfterMs = 300;

QString progressText(int done, int count) {
    return QStringLiteral("印刷中…\n%1 / %2 ページ").arg(done).arg(count);
}

}  // namespace

bool ReportControl::printOut(const QString& printerName, int first, int last) {
    if (job_) return false;
    PrintResult r;
    if (first < 1 || last < first) {
        r.message = QStringLiteral("ページは1以上の整数で指定し、始めのページを終わりのページ以下にしてください。");
        emit printFinished(r);
        return true;
    }
    if (!isOpen()) {
        r.message = QStringLiteral("印刷できません。%1").arg(problem_);
        emit printFinished(r);
        return true;
    }
    job_ = std::make_unique<PrintJob>();
    job_->printerName = printerName;
    job_->first = first;
    job_->last = last;
    auto* progress = new QProgressDialog(QStringLiteral("印刷中…"), QStringLiteral("キャンセル"), 0, 0, this);
    progress->setObjectName(QStringLiteral("PrintProgress"));
    progress->setWindowTitle(QStringLiteral("印刷"));
    // Not modal: a modal dialog would let events run inside every update.
    progress->setWindowModality(Qt::NonModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // The dialog never shows itself by its own timer: the print shows it
    // when it has run kProgressAfterMs on the kit's clock, so a print of a
    // few pages shows none.
    progress->setMinimumDuration(std::numeric_limits<int>::max());
    progress->setValue(0);
    connect(progress, &QProgressDialog::canceled, this, &ReportControl::cancelPrint);
    job_->progress = progress;
    job_->startedMs = clock().elapsedMs();
    if (!printTimer_) {
        printTimer_ = new QTimer(this);
        connect(printTimer_, &QTimer::timeout, this, &ReportControl::printSlice);
    }
    printTimer_->start(0);
    return true;
}

void ReportControl::printSlice() {
    if (!job_ || !isOpen()) return endPrint(false);
    const Deadline deadline(kPrintSliceMs);
    if (job_->end == 0 && (!startPrintPages(deadline) || deadline.hasExpired())) return;
    if (job_->next > job_->end) return finishPrint();
    paintPrintPages(deadline);
}

bool ReportControl::startPrintPages(const Deadline& deadline) {
    PrintJob& job = *job_;
    if (doc_->findPages(job.last, deadline)) {
        job.end = job.last;
    } else if (const auto count = doc_->knownPageCount()) {
        if (*count < job.first) {
            job.result.message = QStringLiteral("この帳票は全%1ページです。%2ページからは印刷できません。")
                                     .arg(*count)
                                     .arg(job.first);
            endPrint(true);
            return false;
        }
        job.end = *count;
        job.notes << QStringLiteral("この帳票は全%1ページのため、%2～%3ページを印刷します。")
                         .arg(job.end)
                         .arg(job.first)
                         .arg(job.end);
    } else {
        showProgressWhenDue();
        return false;  // more to read at the next step
    }
    job.result.first = job.first;
    job.result.last = job.end;
    job.next = job.first;
    PrintTarget& target = printTarget();
    if (target.hasPrinter(job.printerName)) {
        job.sink = target.start(*doc_, job.printerName, job.first, job.end);
    } else {
        job.toPdf = true;
        auto pdf = std::make_unique<PdfPageSink>(*doc_, folder_, QFileInfo(templateName_).completeBaseName(),
                                                 job.first, job.end);
        if (pdf->isOpen()) job.sink = std::move(pdf);
    }
    if (!job.sink) {
        endPrint(true);
        return false;
    }
    if (job.progress) {
        job.progress->setRange(0, job.end - job.first + 1);
        job.progress->setLabelText(progressText(0, job.end - job.first + 1));
    }
    return true;
}

void ReportControl::paintPrintPages(const Deadline& deadline) {
    PrintJob& job = *job_;
    while (job.next <= job.end) {
        if (!job.sink->addPage(*doc_, job.next)) {
            job.sink.reset();
            return endPrint(true);
        }
        ++job.next;
        if (deadline.hasExpired()) break;
    }
    const int done = job.next - job.first;
    if (job.progress) {
        job.progress->setLabelText(progressText(done, job.end - job.first + 1));
        job.progress->setValue(done);
    }
    if (job.next <= job.end) showProgressWhenDue();
}

void ReportControl::finishPrint() {
    PrintJob& job = *job_;
    if (!job.toPdf) {
        job.result.printed = job.sink->finish();
        if (!job.result.printed) job.sink.reset();
        return endPrint(true);
    }
    auto& pdf = static_cast<PdfPageSink&>(*job.sink);
    if (!job.committing.valid()) {
        // Every page painted: the file is ended in a step of its own (the
        // page list and index of a large PDF are written then), and then
        // synced to the disk on another thread, which for a file of
        // hundreds of megabytes takes longer than the window may wait.
        if (!pdf.endPainting()) {
            job.sink.reset();
            return endPrint(true);
        }
        job.committing = startWork([&pdf] { return pdf.commit(); });
        // Past the last page a cancel could only throw a whole file away.
        if (job.progress) job.progress->setCancelButtonText(QString());
        printTimer_->setInterval(10);
        return;
    }
    if (job.committing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return showProgressWhenDue();
    job.result.printed = job.committing.get();
    if (job.result.printed) job.result.pdfPath = pdf.path();
    if (!job.result.printed) job.sink.reset();
    endPrint(true);
}

void ReportControl::showProgressWhenDue() {
    PrintJob& job = *job_;
    if (job.progress && !job.progress->isVisible() && clock().elapsedMs() - job.startedMs > kProgressAfterMs)
        job.progress->show();
}

void ReportControl::cancelPrint() {
    if (!job_ || job_->committing.valid()) return;  // every page is printed: the file is being saved
    job_->sink.reset();  // nothing printed, no file
    job_->result = PrintResult();
    job_->result.message = QStringLiteral("印刷を中止しました。");
    endPrint(true);
}

void ReportControl::endPrint(bool announce) {
    if (printTimer_) printTimer_->stop();
    if (!job_) return;
    std::unique_ptr<PrintJob> job = std::move(job_);
    if (job->progress) {
        // reset() also stops the dialog's own timer, which would otherwise
        // show it again after a short print, behind the closing message.
        job->progress->reset();
        job->progress->hide();
        job->progress->deleteLater();
    }
    if (!announce) return;  // the report is closing: no one to tell
    PrintResult r = job->result;
    job->sink.reset();
    if (r.message.isEmpty()) {
        QStringList notes = job->notes;
        if (!job->toPdf && job->result.first > 0 && !r.printed) notes << QStringLiteral("印刷できませんでした。");
        if (job->toPdf) {
            notes << (r.printed ? QStringLiteral("プリンターがないため、%1～%2ページをPDFファイル「%3」に保存しました。")
                                      .arg(r.first)
                                      .arg(r.last)
                                      .arg(QDir::toNativeSeparators(r.pdfPath))
                                : QStringLiteral("プリンターがなく、PDFファイルも %1 に書けませんでした。")
                                      .arg(QDir::toNativeSeparators(folder_)));
        }
        r.message = notes.join(QLatin1Char('\n'));
    }
    if (!r.printed) r.pdfPath.clear();
    refresh();  // the skipped lines found while printing
    emit printFinished(r);
}

QProgressDialog* ReportControl::printProgress() const { return job_ ? job_->progress.data() : nullptr; }


}  // namespace kit
