/*
 * Reads a report template and its results file, and shows or prints the pages. ReportDocument
 * scans the data file only as far as needed and remembers where each page starts; paintPage()
 * draws a page on whatever painter it is given, so preview, printer and PDF share one drawing.
 * ReportControl holds the open document and runs a print as a PrintJob in short timer steps: find
 * the pages, open a PageSink, paint, finish. A print once started ends in endPrint(), whichever
 * way it goes.
 */
#include "kit/report.h"

#include "kit/prompt.h"
#include "kit/data_file.h"
#include "kit/report_font.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <climits>
#include <future>

namespace kit {

// ---------------------------------------------------------------- template

namespace {

// Takes exactly five fields: heading, width in mm, item number, kind and alignment.
// "Name|30|2|text|left" gives a 30 mm column showing the second item of each line. Item numbers
// count from 1, and an unknown kind or alignment refuses the whole column.
std::optional<ReportColumn> parseColumn(const QString& value) {
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() != 5) return std::nullopt;
    ReportColumn c;
    c.heading = parts[0].trimmed();
    bool ok = false;
    c.widthMm = parts[1].trimmed().toDouble(&ok);
    if (!ok || c.widthMm <= 0 || c.widthMm > 400) return std::nullopt;
    c.item = parts[2].trimmed().toInt(&ok);
    if (!ok || c.item < 1) return std::nullopt;
    const QString kind = parts[3].trimmed();
    if (kind == QLatin1String("text")) c.kind = ReportColumn::Kind::Text;
    else if (kind == QLatin1String("number")) c.kind = ReportColumn::Kind::Number;
    else if (kind == QLatin1String("time")) c.kind = ReportColumn::Kind::Time;
    else return std::nullopt;
    const QString align = parts[4].trimmed();
    if (align == QLatin1String("left")) c.align = Qt::AlignLeft;
    else if (align == QLatin1String("right")) c.align = Qt::AlignRight;
    else if (align == QLatin1String("center")) c.align = Qt::AlignHCenter;
    else return std::nullopt;
    return c;
}

}  // namespace

// Stops at the first bad line and reports its number. Rules that involve several lines wait until
// all are read, so "items" may stand after the columns that depend on it. A repeated name replaces
// the earlier value, except "column", which adds one more each time. The error text is written
// only on failure.
std::optional<ReportTemplate> ReportTemplate::parse(const QString& text, QString* error) {
    ReportTemplate t;
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int lineNo, const QString& why) {
        if (error) *error = QStringLiteral("%1行目: %2").arg(lineNo).arg(why);
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // The text is split at the line feed alone, so a file with Windows line ends leaves a
        // carriage return on each line.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Position 0 is refused too, as the name would be empty. The value begins after the first
        // equals sign, so it may contain others.
        if (eq <= 0) return fail(i + 1, QStringLiteral("「名前=値」の形ではありません。"));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("title")) {
            t.title = value.trimmed();
        } else if (key == QLatin1String("data")) {
            t.dataFile = value.trimmed();
        } else if (key == QLatin1String("header")) {
            t.headerLine = value.trimmed();
        } else if (key == QLatin1String("items")) {
            bool ok = false;
            t.items = value.trimmed().toInt(&ok);
            if (!ok || t.items < 1) return fail(i + 1, QStringLiteral("items は1以上の整数です。"));
        } else if (key == QLatin1String("orientation")) {
            const QString o = value.trimmed();
            if (o != QLatin1String("landscape") && o != QLatin1String("portrait"))
                return fail(i + 1, QStringLiteral("orientation は landscape か portrait です。"));
            t.landscape = o == QLatin1String("landscape");
        } else if (key == QLatin1String("column")) {
            auto c = parseColumn(value);
            if (!c) return fail(i + 1, QStringLiteral("列の指定が正しくありません。"));
            t.columns << *c;
        } else {
            return fail(i + 1, QStringLiteral("「%1」は使えない名前です。").arg(key));
        }
    }
    // open() looks for the data file beside the template, so a name with a path separator is
    // refused just like a missing one.
    if (t.dataFile.isEmpty() || t.dataFile.contains(QLatin1Char('/')) || t.dataFile.contains(QLatin1Char('\\'))) {
        if (error) *error = QStringLiteral("data にデータファイルの名前がありません。");
        return std::nullopt;
    }
    if (t.items < 1 || t.columns.isEmpty()) {
        if (error) *error = QStringLiteral("items と column の指定がありません。");
        return std::nullopt;
    }
    for (const ReportColumn& c : t.columns) {
        // Keeps the index c.item - 1 within range in parseRow() and rows(), where a row has
        // exactly t.items items.
        if (c.item > t.items) {
            if (error) *error = QStringLiteral("列「%1」の項目番号が items を超えています。").arg(c.heading);
            return std::nullopt;
        }
    }
    return t;
}

// ---------------------------------------------------------------- lines

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A bare number: optional minus, digits with an optional fraction (a
// leading zero optional), an optional exponent.
std::optional<QString> bareNumber(QByteArrayView s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && s[i] == '-') ++i;
    const qsizetype intStart = i;
    while (i < n && isDigit(s[i])) ++i;
    const qsizetype intDigits = i - intStart;
    qsizetype fracDigits = 0;
    if (i < n && s[i] == '.') {
        ++i;
        const qsizetype f = i;
        while (i < n && isDigit(s[i])) ++i;
        fracDigits = i - f;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
    // not.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        const qsizetype e = i;
        while (i < n && isDigit(s[i])) ++i;
        // An exponent sign without digits, as in "1e" or "1e+", makes the whole text no number.
        if (i == e) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    QString text = QString::fromLatin1(s.data(), s.size());
    // The zero goes in after the minus, if there is one: for "-.5" intStart is 1 and the result is
    // "-0.5". Otherwise the text stays as written in the file.
    if (intDigits == 0) text.insert(intStart, QLatin1Char('0'));
    return text;
}

// #hh:mm:ss# on the 24-hour clock.
std::optional<QString> timeOfDay(QByteArrayView s) {
    // The fixed length is tested first, which makes the indices that follow valid. "#09:05:00#"
    // gives "09:05:00"; "#9:05:00#" is too short and is refused, as is "#24:00:00#" by the range
    // test below.
    if (s.size() != 10 || s[0] != '#' || s[9] != '#' || s[3] != ':' || s[6] != ':') return std::nullopt;
    for (int i : {1, 2, 4, 5, 7, 8})
        if (!isDigit(s[i])) return std::nullopt;
    const int h = (s[1] - '0') * 10 + (s[2] - '0');
    const int m = (s[4] - '0') * 10 + (s[5] - '0');
    const int sec = (s[7] - '0') * 10 + (s[8] - '0');
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    return QString::fromLatin1(s.data() + 1, 8);
}

}  // namespace

// Gives all items of a line or none. The first character decides the kind: a quote starts a text,
// # a time, anything else must be a number. So "A",12,#09:05:00# gives three items, while an empty
// field between two commas is no number and refuses the line.
std::optional<QList<CsvItem>> splitResultsLine(QByteArrayView line) {
    QList<CsvItem> items;
    qsizetype i = 0;
    const qsizetype n = line.size();
    if (n == 0) return std::nullopt;
    while (true) {
        CsvItem item;
        if (i < n && line[i] == '"') {
            // A text runs to the very next quote, so commas inside belong to it. There is no
            // escape for a quote: after "a" in "a""b" comes another quote instead of a comma, and
            // the line is refused.
            const qsizetype close = line.indexOf('"', i + 1);
            if (close < 0) return std::nullopt;
            const QByteArrayView inner = line.sliced(i + 1, close - i - 1);
            item.kind = ReportColumn::Kind::Text;
            item.text = QString::fromUtf8(inner.data(), inner.size());
            i = close + 1;
        } else {
            qsizetype end = line.indexOf(',', i);
            if (end < 0) end = n;
            const QByteArrayView raw = line.sliced(i, end - i);
            if (!raw.isEmpty() && raw[0] == '#') {
                auto t = timeOfDay(raw);
                if (!t) return std::nullopt;
                item.kind = ReportColumn::Kind::Time;
                item.text = *t;
            } else {
                auto num = bareNumber(raw);
                if (!num) return std::nullopt;
                item.kind = ReportColumn::Kind::Number;
                item.text = *num;
            }
            i = end;
        }
        items << item;
        // Tested before line[i] is read, which would lie past the end.
        if (i == n) break;
        if (line[i] != ',') return std::nullopt;
        ++i;
        if (i == n) return std::nullopt;  // a trailing comma leaves an item out
    }
    return items;
}

// ---------------------------------------------------------------- document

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

QSizeF pageSize(bool landscape) { return landscape ? QSizeF(2970, 2100) : QSizeF(2100, 2970); }

// One weight for every text: the report typeface has no bold face, and a bold
// drawn from the regular one smears small ideographs in the preview.
QFont reportFont(int pixelSize) {
    QFont f;
    f.setFamilies(reportFontFamilies());
    // Pixels are tenths of a millimetre here, because paintPage() scales the painter: 35 gives
    // letters of about 3.5 mm on paper at any device resolution.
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
    // readLine() stores at most room - 1 bytes, that is 65538: a line of 65536 bytes and its
    // "\r\n" just fit.
    const qint64 n = pos < limit ? file.readLine(line.data(), room) : -1;
    if (n <= 0) {
        line.clear();
        return LineRead::End;
    }
    line.truncate(n);
    bool ended = line.endsWith('\n');
    // The file may have grown since it was opened. What lies past the limit is cut off and the
    // position set back: from 90 with a limit of 100, a read of 25 bytes keeps 10 and the next
    // call reports the end.
    if (file.pos() > limit) {
        line.truncate(limit - pos);
        file.seek(limit);
        ended = true;
    }
    // A full buffer without a line end means that the line goes on. If the file ends exactly
    // there, the size test at the end of the function decides instead.
    if (!ended && n == room - 1 && !file.atEnd()) {
        // Too long: pass over the rest of it in pieces.
        char piece[16 * 1024];
        while (file.pos() < limit) {
            // readLine() rather than read(), so that the position stops at the start of the next
            // line and the scan goes on from there.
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
    // A line slightly over the bound still fits the buffer with its end: 65537 bytes and "\n" make
    // 65538. The line end is already consumed, so nothing needs passing over.
    if (line.size() > kMaxLineBytes) {
        line.clear();
        return LineRead::TooLong;
    }
    return LineRead::Line;
}

}  // namespace

QString ReportDocument::dataPath() const { return dataPath_; }

// A failure goes through say(), which drops file_. The page methods test file_ first, so a
// document that failed to open gives no pages, even if another report was open before.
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
    // Taken once and used as the limit for all reading: rows appended later are not seen, and page
    // starts and page count stay the same while the report is open.
    size_ = file_->size();
    pages_.clear();
    // The whole scan state starts anew together, as page offsets found in an earlier file mean
    // nothing in this one.
    scanOffset_ = scanLine_ = rowsScanned_ = 0;
    scanDone_ = false;
    skipped_.clear();
    skippedCount_ = 0;
    return true;
}

int ReportDocument::rowsPerPage() const {
    const double body = pageSize(template_.landscape).height() - 2 * kMargin - kTitleHeight - kHeadingHeight -
                        kFooterHeight;
    // Rounded down to whole rows. Landscape leaves 2100 - 200 - 100 - 70 - 80 = 1650 units, enough
    // for 25 rows of 65; portrait leaves 2520, enough for 38.
    return static_cast<int>(body / kRowHeight);
}

// A line is a row when it splits fully, has exactly the template's number of items, and each item
// shown by a column is of that column's kind. Items without a column may be of any kind. scanTo()
// and rows() both decide by this, which keeps their pages in step.
std::optional<QList<CsvItem>> ReportDocument::parseRow(QByteArrayView line) const {
    auto items = splitResultsLine(line);
    if (!items || items->size() != template_.items) return std::nullopt;
    for (const ReportColumn& c : template_.columns)
        if ((*items)[c.item - 1].kind != c.kind) return std::nullopt;
    return items;
}

// Reads on until the start of the given page is found, the data ends or the deadline passes, and
// tells whether that page exists so far. A later call continues where this one stopped. A page is
// entered when its first row turns up: at 25 rows a page, page 2 is known with the 26th good row.
bool ReportDocument::scanTo(int page, QDeadlineTimer deadline) {
    if (!file_) return false;
    const int perPage = rowsPerPage();
    // rows() moves the position of the same file, so the scan first returns to its own place.
    if (static_cast<int>(pages_.size()) < page && !scanDone_) file_->seek(scanOffset_);
    QByteArray line;
    for (int read = 1; static_cast<int>(pages_.size()) < page && !scanDone_; ++read) {
        // The clock is looked at once in 256 lines. Counting from 1 lets a call with a spent
        // deadline still read 255 lines, so repeated calls always come to an end.
        if (read % 256 == 0 && deadline.hasExpired()) break;
        const qint64 offset = file_->pos();
        const LineRead got = readLineUpTo(*file_, size_, line);
        if (got == LineRead::End) {
            scanDone_ = true;
            break;
        }
        scanOffset_ = file_->pos();
        const qint64 lineNo = ++scanLine_;
        // Only the first line can be the header, and it must match the template's text exactly,
        // apart from a byte order mark. If it does not match, it is tried as a row like the
        // others.
        if (lineNo == 1 && got == LineRead::Line) {
            QByteArrayView first = line;
            if (first.startsWith("\xEF\xBB\xBF")) first = first.sliced(3);
            if (!template_.headerLine.isEmpty() && QString::fromUtf8(first) == template_.headerLine) continue;
        }
        if (got == LineRead::TooLong || !parseRow(line)) {
            // The list stops growing at kSkippedKept entries while the count goes on, so a file
            // full of unreadable lines costs little memory.
            if (skipped_.size() < kSkippedKept) skipped_ << lineNo;
            ++skippedCount_;
            continue;
        }
        // Rows are counted from 0 and skipped lines are left out: at 25 a page, rows 0, 25 and 50
        // open pages 1, 2 and 3. The offset was taken before the line was read, so it points at
        // the line's start.
        if (rowsScanned_ % perPage == 0) pages_.push_back({offset, lineNo});
        ++rowsScanned_;
    }
    return static_cast<int>(pages_.size()) >= page;
}

// False may mean "not there" or "not found yet"; knownPageCount() has a value only in the first
// case. Page 1 of a file without rows counts as found once the scan has reached the end, so that
// the empty page can be printed.
bool ReportDocument::findPages(int page, QDeadlineTimer deadline) {
    if (!file_ || page < 1) return false;
    return scanTo(page, deadline) || (page == 1 && scanDone_);
}

bool ReportDocument::hasPage(int page) {
    if (!file_ || page < 1) return false;
    return scanTo(page) || page == 1;  // an empty file still has its page of headings
}

// No file reaches INT_MAX pages, so this scans to the end. A file without rows still counts as one
// page.
int ReportDocument::pageCount() {
    if (!file_) return 0;
    scanTo(INT_MAX);
    return std::max(1, static_cast<int>(pages_.size()));
}

// Reads nothing itself: there is no answer until some scan has reached the end of the data.
std::optional<int> ReportDocument::knownPageCount() const {
    if (!file_ || !scanDone_) return std::nullopt;
    return std::max(1, static_cast<int>(pages_.size()));
}

// Returns the texts of one page in column order, fewer than a full page on the last one and none
// for a page that does not exist. Unreadable lines between the rows are passed over without being
// counted again, as scanTo() has already recorded them.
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

QPageLayout ReportDocument::pageLayout() const {
    // The layout has no margins of its own, because paintPage() leaves kMargin on each side
    // itself.
    return QPageLayout(QPageSize(QPageSize::A4),
                       template_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Draws in tenths of a millimetre on an A4 sheet and lets the painter scale that to the target, so
// the geometry is the same for each device. The rows are read from the file on each call. The
// painter gets its former state back at the end.
void ReportDocument::paintPage(QPainter& p, const QRectF& target, int page) {
    const QSizeF size = pageSize(template_.landscape);
    const QList<QStringList> body = rows(page);

    p.save();
    p.translate(target.topLeft());
    // A landscape page of 2970 units in an image 594 pixels wide gives a factor of 0.2: a row of
    // 65 units becomes 13 pixels high.
    p.scale(target.width() / size.width(), target.height() / size.height());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::black);

    const double usable = size.width() - 2 * kMargin;
    double total = 0;
    for (const ReportColumn& c : template_.columns) total += c.widthMm * 10;
    // The widths in the template act as proportions. In landscape 2770 units are usable; columns
    // of 200 mm together take 2000, so each is stretched by 1.385 and one of 30 mm gets 415.5
    // units. The total is above 0, since parse() demands a column and a positive width for each.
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
        // Leaves 8 units free on either side of the cell; a longer text is cut with an ellipsis,
        // so it does not run into the next column.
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
            // Rows follow the alignment of their column, whereas headings are centred. rows()
            // gives one text per column, so i fits lefts, widths and the columns alike.
            p.drawText(cell, template_.columns[i].align | Qt::AlignVCenter,
                       rowMetrics.elidedText(row[i], Qt::ElideRight, cell.width()));
        }
        y += kRowHeight;
    }
    if (body.isEmpty()) {
        p.drawText(QRectF(kMargin, y, tableWidth, kRowHeight * 2), Qt::AlignCenter,
                   QStringLiteral("データがありません。"));
        // The message takes the height of two rows; y moves on so that the rules below enclose it.
        y += kRowHeight * 2;
    }
    // Rules: the frame of the headings, a line under every row.
    p.drawRect(QRectF(kMargin, top, tableWidth, kHeadingHeight));
    QPen hair(QColor(150, 150, 150));
    hair.setWidthF(1);
    p.setPen(hair);
    // The first line lies one row below the headings, the last at y. With three rows y is 465, and
    // lines are drawn at 335, 400 and 465; the half unit keeps the last one despite rounding.
    for (double ly = top + kHeadingHeight + kRowHeight; ly <= y + 0.5; ly += kRowHeight)
        p.drawLine(QPointF(kMargin, ly), QPointF(kMargin + tableWidth, ly));
    for (int i = 1; i < lefts.size(); ++i) p.drawLine(QPointF(lefts[i], top), QPointF(lefts[i], y));

    // Footer: the file read and the page number.
    p.setPen(Qt::black);
    p.setFont(reportFont(kHeadingFont));
    // Ends at the bottom margin. In landscape it starts at 1920, while 25 full rows end at 1895,
    // so the table does not reach it.
    const QRectF footer(kMargin, size.height() - kMargin - kFooterHeight, usable, kFooterHeight);
    p.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, template_.dataFile);
    p.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("- %1 -").arg(page));
    p.restore();
}

// ---------------------------------------------------------------- printing

namespace {

// Holds one print job of the system. The painter is begun in the constructor, where a failure can
// only be seen afterwards through isOpen(). finish() ends the painter and completes the job; a
// sink destroyed before that gives the job up.
class SystemPageSink : public PageSink {
public:
    SystemPageSink(ReportDocument& doc, const QPrinterInfo& info) : printer_(info, QPrinter::HighResolution) {
        // Coordinates then cover the whole sheet rather than the printable area, which matches the
        // margins that paintPage() draws.
        printer_.setFullPage(true);
        printer_.setPageLayout(doc.pageLayout());
        printer_.setDocName(doc.reportTemplate().title);
        painter_.begin(&printer_);
    }
    ~SystemPageSink() override {
        // A painter still active means that finish() was not called. The abort comes before end(),
        // which would otherwise complete the job with the pages painted so far.
        if (painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
    }
    bool isOpen() const { return painter_.isActive(); }
    bool addPage(ReportDocument& doc, int page) override {
        // begin() already stands on the first page, so a new one is asked for from the second call
        // on.
        if (pages_++ > 0 && !printer_.newPage()) return false;
        doc.paintPage(painter_, QRectF(0, 0, printer_.width(), printer_.height()), page);
        return true;
    }
    bool finish() override { return painter_.end(); }

private:
    QPrinter printer_;
    QPainter painter_;
    int pages_ = 0;
};

class SystemPrintTarget : public PrintTarget {
public:
    static QPrinterInfo info(const QString& name) {
        // An empty name means the default printer. A name the system does not know gives a null
        // info, which hasPrinter() reports and printSlice() answers with a PDF.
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

// Paints each page on a small sheet, so that the drawing code runs without a printer. The range is
// noted in finish() even when the target is set to fail, but not for a print given up earlier.
class RecordingPageSink : public PageSink {
public:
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

// The first try carries no number: pages 1 to 3 of "list" go to "list_1-3.pdf", then with n = 2 to
// "list_1-3 (2).pdf".
QString pdfPathOf(const QString& folder, const QString& baseName, int first, int last, int n) {
    const QString name = n == 1 ? QStringLiteral("%1_%2-%3.pdf").arg(baseName).arg(first).arg(last)
                                : QStringLiteral("%1_%2-%3 (%4).pdf").arg(baseName).arg(first).arg(last).arg(n);
    return QDir(folder).filePath(name);
}

constexpr int kMaxPdfNames = 10000;

}  // namespace

// Gives up quietly at the first thing that fails; painter_ is set only when all of it worked, and
// isOpen() tells by that. The name found is kept in name_, where commit() starts.
PdfPageSink::PdfPageSink(ReportDocument& doc, const QString& folder, const QString& baseName, int first, int last)
    : folder_(folder), baseName_(baseName), first_(first), last_(last) {
    if (folder.isEmpty()) return;
    // Written whole under a temporary name, then given a name no file has
    // (nor a save under way, another copy's print included).
    file_ = std::make_unique<DataFileWriter>();
    bool opened = false;
    while (!opened && name_ < kMaxPdfNames) {
        const QString path = pdfPathOf(folder_, baseName_, first_, last_, name_);
        if (!QFileInfo::exists(path)) {
            opened = file_->open(path, DataFileWriter::Mode::CreateNew);
            // Only a taken name is worth another try. With other failures, such as a folder that
            // cannot be written to, the next name would fare no better.
            if (!opened && file_->failure() != FileFailure::Exists) return;
        }
        if (!opened) ++name_;
    }
    if (!opened) return;
    // Each of these writes through the one before it: painter to PDF writer, writer to device,
    // device to file. They must therefore be taken down in the reverse order, as the destructor
    // and endPainting() do.
    device_ = std::make_unique<DataFileDevice>(*file_);
    writer_ = std::make_unique<QPdfWriter>(device_.get());
    writer_->setPageLayout(doc.pageLayout());
    writer_->setResolution(300);
    writer_->setTitle(doc.reportTemplate().title);
    writer_->setCreator(programTitle());
    painter_ = std::make_unique<QPainter>();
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

// Ends the document and closes the chain down to file_, which then holds the complete PDF but not
// yet its final name. To be called once, before commit(); afterwards addPage() refuses further
// pages. If the painter cannot end properly, the file is given up.
bool PdfPageSink::endPainting() {
    if (!painter_) return false;
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    device_.reset();
    if (!ended) file_.reset();  // undone: no file
    return ended;
}

// Gives the finished file its name, and refuses while the painter is still there. printSlice()
// runs this on another thread and leaves the sink alone until the result is in, because name_ and
// path_ change here without a lock.
bool PdfPageSink::commit() {
    if (!file_ || painter_) return false;
    QString path = pdfPathOf(folder_, baseName_, first_, last_, name_);
    bool named = file_->commit();
    // A file of that name appeared meanwhile: the next free name.
    while (!named && file_->failure() == FileFailure::Exists && ++name_ < kMaxPdfNames) {
        path = pdfPathOf(folder_, baseName_, first_, last_, name_);
        named = file_->commitAs(path);
    }
    // path_ is set only on success and names the file really written, which may bear a higher
    // number than the one first chosen.
    if (named) path_ = path;
    return named;
}

// Writes the pages in one go and returns the path of the file, or an empty string. A last page
// beyond the end is no error: the loop stops with the report. An early return destroys the sink
// and with it the unfinished file.
QString writeReportPdf(ReportDocument& doc, int first, int last, const QString& folder, const QString& baseName) {
    PdfPageSink sink(doc, folder, baseName, first, last);
    if (!sink.isOpen()) return QString();
    for (int page = first; page <= last && doc.hasPage(page); ++page)
        if (!sink.addPage(doc, page)) return QString();
    return sink.finish() ? sink.path() : QString();
}

// ---------------------------------------------------------------- control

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
    // The message and the preview share the space below the buttons: showProblem() shows the one
    // and hides the other, refresh() the reverse.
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
    // Always shown, so that the width refresh() works out for a fitted page does not depend on how
    // high that page turns out.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Made without a parent, since setWidget() hands it to the scroll area.
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("PageView"));
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);
    connect(prev_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    showProblem(QStringLiteral("帳票が開かれていません。"));
}

// Stops a running print while the members it uses still exist, and sends no signal from an object
// that is going away.
ReportControl::~ReportControl() { endPrint(false); }

// The print has to end first, as it paints from doc_. Whoever asked for it gets no printFinished.
void ReportControl::close() {
    endPrint(false);  // a running print stops, leaving nothing behind
    doc_.reset();
    templateName_.clear();
    page_ = 1;
    showProblem(QStringLiteral("帳票が開かれていません。"));
}

void ReportControl::setDefaultPath(const QString& folder) { folder_ = folder; }

// -1 fits the page to the width of the control; other values are percent, which refresh() holds
// between 10 and 400.
void ReportControl::setZoom(int zoom) {
    zoom_ = zoom;
    refresh();
}

// Closes the current report first, even if the new one then fails to open. In that case the reason
// stays on show and in problem_, which printOut() quotes.
bool ReportControl::open(const QString& templateName) {
    close();
    templateName_ = templateName;
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) {
        showProblem(QStringLiteral("データフォルダ FData がありません。"));
        return false;
    }
    // Opened in a local, so that doc_ is set only for a document that can be read.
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

// Changes what is shown but not doc_: open() and close() have dropped the document before they
// call this.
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
    // A page before the first or past the last is ignored, and the one on show stays.
    if (page < 1 || !doc_->hasPage(page)) return;
    page_ = page;
    refresh();
}

void ReportControl::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // With a fixed zoom the picture does not depend on the control's size, so nothing is
    // repainted.
    if (zoom_ == -1) refresh();
}

void ReportControl::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimized, and the
    // print goes on. When the program itself hides the control, the print is given up without an
    // announcement.
    if (!event->spontaneous()) endPrint(false);
}

// Paints the current page into a fresh image and brings labels and buttons up to date. Called
// after a change of page, zoom or fitted size and at the end of an announced print; without an
// open report it leaves the message standing.
void ReportControl::refresh() {
    if (!isOpen()) return;
    messageLabel_->hide();
    scroll_->show();
    const QSizeF size = pageSize(doc_->reportTemplate().landscape);
    int width = 0;
    if (zoom_ == -1) {
        width = scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width() - 2 * scroll_->frameWidth();
    } else {
        // Page units are 254 to the inch and the preview takes 96 pixels to the inch: a landscape
        // page at 100 percent is 1122 pixels wide, at 50 percent 561.
        width = static_cast<int>(size.width() / 254.0 * 96.0 * std::clamp(zoom_, 10, 400) / 100.0);
    }
    // The fitted width can be tiny or negative while the control is very narrow, and an image of
    // that size could not be painted on.
    width = std::max(width, 100);
    const int height = static_cast<int>(width * size.height() / size.width());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is turned into a pixmap.
        QPainter p(&image);
        doc_->paintPage(p, QRectF(0, 0, width, height), page_);
    }
    view_->setPixmap(QPixmap::fromImage(image));
    view_->resize(image.size());

    // Asked after painting, because rows() looks ahead for the next page and may reach the end of
    // the data on the way. Until then the label shows the page number without a total.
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
        // At most ten numbers are listed; with 12 skipped lines the text ends with the total of
        // 12.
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
    // Stays 0 while the pages are being found, and printSlice() tells that phase by it.
    int end = 0;              // the last page there is to print, once found
    int next = 0;             // the next page to paint
    bool toPdf = false;
    std::unique_ptr<PageSink> sink;
    // A finished PDF being synced and named on another thread. Declared after
    // the sink, so that it is waited for before the sink goes.
    std::future<bool> committing;
    // The dialog is a child of the control and may be deleted elsewhere; the pointer then reads as
    // null.
    QPointer<QProgressDialog> progress;
    // A message set here is shown as it stands; if it is empty, endPrint() puts one together from
    // the notes and the outcome.
    PrintResult result;
    QStringList notes;
    QElapsedTimer started;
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

// Returns false only when a print is already running. A request that cannot be met still returns
// true, and its printFinished is sent before the return. For a print that starts, the work is done
// by the timer, so printFinished comes later.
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
    // A range from 0 to 0 shows a busy bar, as the number of pages is not known yet; printSlice()
    // sets the real range.
    auto* progress = new QProgressDialog(QStringLiteral("印刷中…"), QStringLiteral("キャンセル"), 0, 0, this);
    progress->setObjectName(QStringLiteral("PrintProgress"));
    progress->setWindowTitle(QStringLiteral("印刷"));
    // Not modal: a modal dialog would let events run inside every update.
    progress->setWindowModality(Qt::NonModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(kProgressAfterMs);  // a print of a few pages shows no dialog
    connect(progress, &QProgressDialog::canceled, this, &ReportControl::cancelPrint);
    job_->progress = progress;
    job_->started.start();
    if (!printTimer_) {
        printTimer_ = new QTimer(this);
        connect(printTimer_, &QTimer::timeout, this, &ReportControl::printSlice);
    }
    // Sets the interval as well, which a PDF save in an earlier print may have left at 10 ms.
    printTimer_->start(0);
    return true;
}

// Does one step of the print and returns to the event loop. The phase follows from the job: end is
// 0 while pages are sought, next runs up to end while painting, and beyond it the sink is
// finished. endPrint() destroys the job that the local reference points to, so each call must be
// followed by a return.
void ReportControl::printSlice() {
    if (!job_ || !isOpen()) return endPrint(false);
    PrintJob& job = *job_;
    const QDeadlineTimer deadline(kPrintSliceMs);
    if (job.end == 0) {
        // Find the pages first: how many there are to print.
        if (doc_->findPages(job.last, deadline)) {
            job.end = job.last;
        } else if (const auto count = doc_->knownPageCount()) {
            // The scan is complete and the report is shorter than asked. With 3 pages, a request
            // for 5 to 6 is refused, while 2 to 9 is cut to 2 to 3 and a note says so.
            if (*count < job.first) {
                job.result.message = QStringLiteral("この帳票は全%1ページです。%2ページからは印刷できません。")
                                         .arg(*count)
                                         .arg(job.first);
                return endPrint(true);
            }
            job.end = *count;
            job.notes << QStringLiteral("この帳票は全%1ページのため、%2～%3ページを印刷します。")
                             .arg(job.end)
                             .arg(job.first)
                             .arg(job.end);
        } else {
            if (job.progress && !job.progress->isVisible() && job.started.hasExpired(kProgressAfterMs))
                job.progress->show();
            return;  // more to read at the next step
        }
        job.result.first = job.first;
        job.result.last = job.end;
        job.next = job.first;
        PrintTarget& target = printTarget();
        if (target.hasPrinter(job.printerName)) {
            job.sink = target.start(*doc_, job.printerName, job.first, job.end);
        } else {
            // Without a printer the pages go to a PDF in the data folder, named after the template
            // without its last suffix.
            job.toPdf = true;
            auto pdf = std::make_unique<PdfPageSink>(*doc_, folder_, QFileInfo(templateName_).completeBaseName(),
                                                     job.first, job.end);
            if (pdf->isOpen()) job.sink = std::move(pdf);
        }
        // Neither printer nor PDF could be started; result.printed is still false, and endPrint()
        // words the failure by toPdf.
        if (!job.sink) return endPrint(true);
        if (job.progress) {
            job.progress->setRange(0, job.end - job.first + 1);
            job.progress->setLabelText(progressText(0, job.end - job.first + 1));
        }
        // Finding the pages and starting the sink may have used up this step's time, so painting
        // waits for the next one.
        if (deadline.hasExpired()) return;
    }
    // Reached in a step after the last page was painted, so the finishing does not lengthen a
    // painting step.
    if (job.next > job.end) {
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
            // The thread works on the sink owned by the job, so the sink must stay until the
            // future is done.
            job.committing = std::async(std::launch::async, [&pdf] { return pdf.commit(); });
            // Past the last page a cancel could only throw a whole file away.
            if (job.progress) job.progress->setCancelButtonText(QString());
            // From here on the steps only ask whether the thread is done; at an interval of 0 they
            // would keep the processor busy.
            printTimer_->setInterval(10);
            return;
        }
        // A wait of zero seconds only asks for the state, so the window is not held up.
        if (job.committing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        job.result.printed = job.committing.get();
        if (job.result.printed) job.result.pdfPath = pdf.path();
        if (!job.result.printed) job.sink.reset();
        return endPrint(true);
    }
    const int count = job.end - job.first + 1;
    // The deadline is checked after a page, not before, so each step paints at least one page
    // however slow it is.
    while (job.next <= job.end) {
        if (!job.sink->addPage(*doc_, job.next)) {
            // Dropping the unfinished sink aborts the printer job or undoes the PDF.
            job.sink.reset();
            return endPrint(true);
        }
        ++job.next;
        if (deadline.hasExpired()) break;
    }
    const int done = job.next - job.first;
    if (job.progress) {
        job.progress->setLabelText(progressText(done, count));
        job.progress->setValue(done);
        if (job.next <= job.end && !job.progress->isVisible() && job.started.hasExpired(kProgressAfterMs))
            job.progress->show();
    }
}

void ReportControl::cancelPrint() {
    if (!job_ || job_->committing.valid()) return;  // every page is printed: the file is being saved
    // Destroying the sink before finish() is what undoes the work. The result is cleared next, so
    // that the closing message speaks of the cancel alone.
    job_->sink.reset();  // nothing printed, no file
    job_->result = PrintResult();
    job_->result.message = QStringLiteral("印刷を中止しました。");
    endPrint(true);
}

// Can be called with no print running. When the job is destroyed while its PDF is being saved, the
// future's destructor waits for that thread first, so this call may block for as long as the save
// takes.
void ReportControl::endPrint(bool announce) {
    if (printTimer_) printTimer_->stop();
    if (!job_) return;
    // Taken out of job_ at once: whatever is called from here on sees no print running, and a
    // receiver of printFinished may start the next one.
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
    // Lets go of the printer or file before the outcome is announced.
    job->sink.reset();
    if (r.message.isEmpty()) {
        QStringList notes = job->notes;
        // result.first is set once the page range is settled, so this speaks of a printer that was
        // tried and failed.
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
    // Comes last, with the job detached and the preview up to date, as the receiver may close the
    // report or print again.
    emit printFinished(r);
}

// Null when no print is running or its dialog is gone.
QProgressDialog* ReportControl::printProgress() const { return job_ ? job_->progress.data() : nullptr; }

}  // namespace kit
