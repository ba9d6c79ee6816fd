// A results file laid out in pages by its report template: headings on every
// page, page numbers. Files can be very large: the document finds its pages
// only as far as they are asked for, and reads the file as it stood when it
// was opened.
#pragma once

#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "kit/clock.h"
#include "kit/report_template.h"
#include "kit/results_line.h"

class QPainter;

namespace kit {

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
    bool findPages(int page, const Deadline& deadline);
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
    // The page's size in tenths of a millimetre (A4, turned for landscape).
    QSizeF pageSize() const;
    // Paints the page into target (device units of the painter).
    void paintPage(QPainter& painter, const QRectF& target, int page);

private:
    struct PageStart {
        qint64 offset;
        qint64 line;  // number of the page's first line, from 1
    };
    bool scanTo(int page, const Deadline& deadline = Deadline::never());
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

}  // namespace kit
