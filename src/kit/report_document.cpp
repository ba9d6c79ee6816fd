#include "kit/report_document.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "kit/files/data_file.h"
#include "kit/report_font.h"

namespace kit {

namespace {

// Page geometry in tenths of a millimetre (A4).
constexpr double kMargin = 100;
constexpr double kTitleHeight = 100;
constexpr double kHeadingHeight = 70;
constexpr double kRowHeight = 65;
constexpr double kFooterHeight = 80;
constexpr int kTitleFont = 60;
constexpr int kHeadingFont = 35;
constexpr int kRowFont = 35;

QSizeF pageSizeOf(bool landscape) { return landscape ? QSizeF(2970, 2100) : QSizeF(2100, 2970); }

// One weight for every text: the report typeface has no bold face, and a bold
// drawn from the regular one smears small ideographs in the preview.
QFont reportFont(int pixelSize) {
    QFont f;
    f.setFamilies(reportFontFamilies());
    f.setPixelSize(pixelSize);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Plain glyphs: shaping puts in digit forms that are not in the font's
    // character table, and a printed PDF gives such glyphs back as nothing
    // ("3K" read back as "K").
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// The longest line a results file may hold, without its line end. A longer
// line is no line the program writes: it is skipped and named like any other
// unreadable line, and never read into memory whole.
constexpr qint64 kMaxLineBytes = 64 * 1024;

enum class LineRead { Line, TooLong, End };

// Reads one line at the file's position, never past limit, into line
// (without its line end); a line longer than kMaxLineBytes is passed over.
LineRead readLineUpTo(QFile& file, qint64 limit, QByteArray& line) {
    const qint64 pos = file.pos();
    constexpr qint64 room = kMaxLineBytes + 3;  // the longest line, "\r\n" and the closing zero readLine adds
    line.resize(room);
    const qint64 n = pos < limit ? file.readLine(line.data(), room) : -1;
    if (n <= 0) {
        line.clear();
        return LineRead::End;
    }
    line.truncate(n);
    bool ended = line.endsWith('\n');
    if (file.pos() > limit) {
        line.truncate(limit - pos);
        file.seek(limit);
        ended = true;
    }
    if (!ended && n == room - 1 && !file.atEnd()) {
        // Too long: pass over the rest of it in pieces.
        char piece[16 * 1024];
        while (file.pos() < limit) {
            const qint64 got = file.readLine(piece, sizeof piece);
            if (got <= 0) break;
            if (file.pos() > limit) {
                file.seek(limit);
                break;
            }
            if (piece[got - 1] == '\n') break;
        }
        line.clear();
        return LineRead::TooLong;
    }
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.size() > kMaxLineBytes) {
        line.clear();
        return LineRead::TooLong;
    }
    return LineRead::Line;
}

}  // namespace

QString ReportDocument::dataPath() const { return dataPath_; }

bool ReportDocument::open(const QString& templatePath, QString* error) {
    auto say = [&](const QString& text) {
        if (error) *error = text;
        file_.reset();
        return false;
    };
    const QString name = QFileInfo(templatePath).fileName();
    // Only regular files are read: a pipe or a device in their place is
    // refused at once, never waited on.
    QFile tf(templatePath);
    switch (openForReading(tf, templatePath)) {
        case FileFailure::None: break;
        case FileFailure::Missing: return say(QStringLiteral("帳票テンプレート「%1」がありません。").arg(name));
        case FileFailure::NotRegular: return say(notRegularFileText(name));
        default: return say(QStringLiteral("帳票テンプレート「%1」を開けません。").arg(name));
    }
    QString why;
    auto t = ReportTemplate::parse(QString::fromUtf8(tf.readAll()), &why);
    if (!t) return say(QStringLiteral("帳票テンプレート「%1」が読めません（%2）").arg(name, why));
    template_ = *t;
    dataPath_ = QFileInfo(templatePath).dir().filePath(template_.dataFile);
    auto data = std::make_unique<QFile>(dataPath_);
    switch (openForReading(*data, dataPath_)) {
        case FileFailure::None: break;
        case FileFailure::Missing:
            return say(QStringLiteral("データファイル「%1」がありません。先に結果を保存してください。").arg(template_.dataFile));
        case FileFailure::NotRegular: return say(notRegularFileText(template_.dataFile));
        default: return say(QStringLiteral("データファイル「%1」を開けません。").arg(template_.dataFile));
    }
    file_ = std::move(data);
    size_ = file_->size();
    pages_.clear();
    scanOffset_ = scanLine_ = rowsScanned_ = 0;
    scanDone_ = false;
    skipped_.clear();
    skippedCount_ = 0;
    return true;
}

int ReportDocument::rowsPerPage() const {
    const double body = pageSizeOf(template_.landscape).height() - 2 * kMargin - kTitleHeight - kHeadingHeight -
                        kFooterHeight;
    return static_cast<int>(body / kRowHeight);
}

std::optional<QList<CsvItem>> ReportDocument::parseRow(QByteArrayView line) const {
    auto items = splitResultsLine(line);
    if (!items || items->size() != template_.items) return std::nullopt;
    for (const ReportColumn& c : template_.columns)
        if ((*items)[c.item - 1].kind != c.kind) return std::nullopt;
    return items;
}

bool ReportDocument::scanTo(int page, const Deadline& deadline) {
    if (!file_) return false;
    const int perPage = rowsPerPage();
    if (static_cast<int>(pages_.size()) < page && !scanDone_) file_->seek(scanOffset_);
    QByteArray line;
    for (int read = 1; static_cast<int>(pages_.size()) < page && !scanDone_; ++read) {
        if (read % 256 == 0 && deadline.hasExpired()) break;
        const qint64 offset = file_->pos();
        const LineRead got = readLineUpTo(*file_, size_, line);
        if (got == LineRead::End) {
            scanDone_ = true;
            break;
        }
        scanOffset_ = file_->pos();
        const qint64 lineNo = ++scanLine_;
        if (lineNo == 1 && got == LineRead::Line) {
            QByteArrayView first = line;
            if (first.startsWith("\xEF\xBB\xBF")) first = first.sliced(3);
            if (!template_.headerLine.isEmpty() && QString::fromUtf8(first) == template_.headerLine) continue;
        }
        if (got == LineRead::TooLong || !parseRow(line)) {
            if (skipped_.size() < kSkippedKept) skipped_ << lineNo;
            ++skippedCount_;
            continue;
        }
        if (rowsScanned_ % perPage == 0) pages_.push_back({offset, lineNo});
        ++rowsScanned_;
    }
    return static_cast<int>(pages_.size()) >= page;
}

bool ReportDocument::findPages(int page, const Deadline& deadline) {
    if (!file_ || page < 1) return false;
    return scanTo(page, deadline) || (page == 1 && scanDone_);
}

bool ReportDocument::hasPage(int page) {
    if (!file_ || page < 1) return false;
    return scanTo(page) || page == 1;  // an empty file still has its page of headings
}

int ReportDocument::pageCount() {
    if (!file_) return 0;
    scanTo(INT_MAX);
    return std::max(1, static_cast<int>(pages_.size()));
}

std::optional<int> ReportDocument::knownPageCount() const {
    if (!file_ || !scanDone_) return std::nullopt;
    return std::max(1, static_cast<int>(pages_.size()));
}

QList<QStringList> ReportDocument::rows(int page) {
    QList<QStringList> out;
    if (!file_ || page < 1) return out;
    scanTo(page + 1);  // also finds the lines of this page that are skipped
    if (static_cast<int>(pages_.size()) < page) return out;
    file_->seek(pages_[page - 1].offset);
    const int perPage = rowsPerPage();
    QByteArray line;
    while (out.size() < perPage) {
        const LineRead got = readLineUpTo(*file_, size_, line);
        if (got == LineRead::End) break;
        if (got == LineRead::TooLong) continue;
        auto items = parseRow(line);
        if (!items) continue;
        QStringList texts;
        for (const ReportColumn& c : template_.columns) texts << (*items)[c.item - 1].text;
        out << texts;
    }
    return out;
}

QSizeF ReportDocument::pageSize() const { return pageSizeOf(template_.landscape); }

QPageLayout ReportDocument::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4),
                       template_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void ReportDocument::paintPage(QPainter& p, const QRectF& target, int page) {
    const QSizeF size = pageSizeOf(template_.landscape);
    const QList<QStringList> body = rows(page);

    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / size.width(), target.height() / size.height());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::black);

    const double usable = size.width() - 2 * kMargin;
    double total = 0;
    for (const ReportColumn& c : template_.columns) total += c.widthMm * 10;
    const double stretch = usable / total;  // the columns fill the width

    // Title.
    p.setFont(reportFont(kTitleFont));
    p.drawText(QRectF(kMargin, kMargin, usable, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, template_.title);

    // Headings and rows.
    const double top = kMargin + kTitleHeight;
    QList<double> lefts, widths;
    double x = kMargin;
    for (const ReportColumn& c : template_.columns) {
        lefts << x;
        widths << c.widthMm * 10 * stretch;
        x += widths.back();
    }
    const double tableWidth = x - kMargin;
    p.fillRect(QRectF(kMargin, top, tableWidth, kHeadingHeight), QColor(225, 225, 225));
    QPen thin(Qt::black);
    thin.setWidthF(2);
    p.setPen(thin);
    const QFont headingFont = reportFont(kHeadingFont);
    p.setFont(headingFont);
    const QFontMetricsF headingMetrics(headingFont);
    for (int i = 0; i < template_.columns.size(); ++i) {
        const QRectF cell(lefts[i] + 8, top, widths[i] - 16, kHeadingHeight);
        p.drawText(cell, Qt::AlignHCenter | Qt::AlignVCenter,
                   headingMetrics.elidedText(template_.columns[i].heading, Qt::ElideRight, cell.width()));
    }
    const QFont rowFont = reportFont(kRowFont);
    const QFontMetricsF rowMetrics(rowFont);
    p.setFont(rowFont);
    double y = top + kHeadingHeight;
    for (const QStringList& row : body) {
        for (int i = 0; i < row.size(); ++i) {
            const QRectF cell(lefts[i] + 8, y, widths[i] - 16, kRowHeight);
            p.drawText(cell, template_.columns[i].align | Qt::AlignVCenter,
                       rowMetrics.elidedText(row[i], Qt::ElideRight, cell.width()));
        }
        y += kRowHeight;
    }
    if (body.isEmpty()) {
        p.drawText(QRectF(kMargin, y, tableWidth, kRowHeight * 2), Qt::AlignCenter,
                   QStringLiteral("データがありません。"));
        y += kRowHeight * 2;
    }
    // Rules: the frame of the headings, a line under every row.
    p.drawRect(QRectF(kMargin, top, tableWidth, kHeadingHeight));
    QPen hair(QColor(150, 150, 150));
    hair.setWidthF(1);
    p.setPen(hair);
    for (double ly = top + kHeadingHeight + kRowHeight; ly <= y + 0.5; ly += kRowHeight)
        p.drawLine(QPointF(kMargin, ly), QPointF(kMargin + tableWidth, ly));
    for (int i = 1; i < lefts.size(); ++i) p.drawLine(QPointF(lefts[i], top), QPointF(lefts[i], y));

    // Footer: the file read and the page number.
    p.setPen(Qt::black);
    p.setFont(reportFont(kHeadingFont));
    const QRectF footer(kMargin, size.height() - kMargin - kFooterHeight, usable, kFooterHeight);
    p.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, template_.dataFile);
    p.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("- %1 -").arg(page));
    p.restore();
}

}  // namespace kit
