// The report kit: template and line reading, pages found as far as asked,
// the file read as it stood at opening, PDF output and the page range.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "kit/clock.h"
#include "kit/files/data_file.h"
#include "kit/print_sinks.h"
#include "kit/report_control.h"
#include "support/hang_guard.h"
#include "support/held_sync.h"
#include "support/pdf_text.h"

namespace {

using kit::ReportColumn;
using Kind = kit::ReportColumn::Kind;

// Three items: a quoted name, a number, a time. Landscape pages of 25 rows.
const char* const kTemplate =
    "# test\n"
    "title=テスト帳票\n"
    "data=data.csv\n"
    "items=3\n"
    "header=\"名前\",\"値\",\"時刻\"\n"
    "orientation=landscape\n"
    "column=名前|40|1|text|left\n"
    "column=値|20|2|number|right\n"
    "column=時刻|20|3|time|center\n";

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray row(int i) { return QStringLiteral("\"行%1\",%2,#10:00:%3#\r\n").arg(i).arg(i).arg(i % 60, 2, 10, QChar('0')).toUtf8(); }

QByteArray rows(int from, int to) {
    QByteArray out;
    for (int i = from; i <= to; ++i) out += row(i);
    return out;
}

// Asks the control to print and lets events run until the print ends.
kit::PrintResult printAndWait(kit::ReportControl& control, int first, int last) {
    std::optional<kit::PrintResult> got;
    const auto c = QObject::connect(&control, &kit::ReportControl::printFinished,
                                    [&](const kit::PrintResult& r) { got = r; });
    EXPECT_TRUE(control.printOut(QString(), first, last));
    EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
    QObject::disconnect(c);
    return got.value_or(kit::PrintResult{});
}

// Runs its step when it goes.
struct AtEnd {
    std::function<void()> step;
    ~AtEnd() { step(); }
};

// Calls then when target receives an event of the given type.
class EventSpy : public QObject {
public:
    EventSpy(QObject* target, QEvent::Type type, std::function<void()> then)
        : target_(target), type_(type), then_(std::move(then)) {
        target_->installEventFilter(this);
    }
    ~EventSpy() override {
        if (target_) target_->removeEventFilter(this);
    }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_ && !seen_) {
            seen_ = true;
            then_();
        }
        return false;
    }

private:
    QPointer<QObject> target_;
    QEvent::Type type_;
    std::function<void()> then_;
    bool seen_ = false;
};

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        write(dir.filePath("t.wfr"), kTemplate);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    kit::ReportDocument openDoc(const QByteArray& data) {
        write(path("data.csv"), data);
        kit::ReportDocument doc;
        QString error;
        EXPECT_TRUE(doc.open(path("t.wfr"), &error)) << error.toStdString();
        return doc;
    }
    QStringList pdfsIn() const { return QDir(dir.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    // Every file of the folder, hidden ones too.
    QStringList filesIn() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // A control showing the fixture's template over the given lines.
    std::unique_ptr<kit::ReportControl> control(const QByteArray& data) {
        write(path("data.csv"), data);
        auto c = std::make_unique<kit::ReportControl>();
        c->resize(600, 500);
        c->setDefaultPath(dir.path());
        EXPECT_TRUE(c->open("t.wfr")) << c->message().toStdString();
        return c;
    }
    // Waits until the print's dialog shows with some pages done.
    static bool printUnderWay(kit::ReportControl& c) {
        return testing_support::waitUntil([&] {
            const QProgressDialog* p = c.printProgress();
            return p && p->isVisible() && p->value() > 0;
        });
    }
    // Time passes as the program works: each reading of the clock moves it
    // on, so a print's steps end and its dialog shows after a few dozen pages.
    void letTimePass() { clock->stepMs = 10; }

    QTemporaryDir dir;
    // The clock stands (a print runs in one step) unless a test lets time pass.
    kit::ScopedFakeClock clock;
};

TEST(ResultsLine, ItemsAndTheirForms) {
    struct Case {
        const char* line;
        std::vector<std::pair<Kind, QString>> items;  // empty: the line does not parse
    };
    const Case cases[] = {
        {"\"20\",1,#14:05:09#", {{Kind::Text, "20"}, {Kind::Number, "1"}, {Kind::Time, "14:05:09"}}},
        {".25,-.5,0.25,-3.45", {{Kind::Number, "0.25"}, {Kind::Number, "-0.5"}, {Kind::Number, "0.25"}, {Kind::Number, "-3.45"}}},
        {"\"\",\"a b\",1E+07", {{Kind::Text, ""}, {Kind::Text, "a b"}, {Kind::Number, "1E+07"}}},
        {"\"日付\",\"賭金\"", {{Kind::Text, "日付"}, {Kind::Text, "賭金"}}},
        {"", {}},
        {"\"open", {}},
        {"\"a\"b,1", {}},
        {"1,", {}},
        {",1", {}},
        {"abc", {}},
        {"1.2.3", {}},
        {"-", {}},
        {"#24:00:00#", {}},
        {"#9:05:03#", {}},
        {"1 ,2", {}},
    };
    for (const Case& c : cases) {
        const auto got = kit::splitResultsLine(QByteArray(c.line));
        if (c.items.empty()) {
            EXPECT_FALSE(got.has_value()) << c.line;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.line;
        ASSERT_EQ(got->size(), static_cast<qsizetype>(c.items.size())) << c.line;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ((*got)[i].kind, c.items[i].first) << c.line << " item " << i;
            EXPECT_EQ((*got)[i].text, c.items[i].second) << c.line << " item " << i;
        }
    }
}

TEST(ReportTemplateText, ReadsItsSettingsAndRefusesFaultyOnes) {
    QString error;
    const auto t = kit::ReportTemplate::parse(QString::fromUtf8(kTemplate), &error);
    ASSERT_TRUE(t.has_value()) << error.toStdString();
    EXPECT_EQ(t->title, "テスト帳票");
    EXPECT_EQ(t->dataFile, "data.csv");
    EXPECT_EQ(t->items, 3);
    EXPECT_TRUE(t->landscape);
    ASSERT_EQ(t->columns.size(), 3);
    EXPECT_EQ(t->columns[1].heading, "値");
    EXPECT_EQ(t->columns[1].kind, Kind::Number);
    EXPECT_EQ(t->columns[1].align, Qt::AlignRight);
    EXPECT_EQ(t->columns[2].item, 3);

    const char* const faulty[] = {
        "data=d.csv\nitems=1\n",                                 // no column
        "title=x\nitems=1\ncolumn=a|10|1|text|left\n",           // no data file
        "data=../d.csv\nitems=1\ncolumn=a|10|1|text|left\n",     // data outside the folder
        "data=d.csv\nitems=1\ncolumn=a|10|2|text|left\n",        // item past the line
        "data=d.csv\nitems=1\ncolumn=a|10|1|date|left\n",        // unknown kind
        "data=d.csv\nitems=1\ncolumn=a|-3|1|text|left\n",        // width
        "data=d.csv\nitems=x\ncolumn=a|10|1|text|left\n",        // items
        "data=d.csv\nitems=1\nfont=big\ncolumn=a|10|1|text|left\n",  // unknown setting
        "data=d.csv\nitems=1\norientation=up\ncolumn=a|10|1|text|left\n",
    };
    for (const char* text : faulty) {
        error.clear();
        EXPECT_FALSE(kit::ReportTemplate::parse(QString::fromUtf8(text), &error).has_value()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST_F(ReportTest, PagesHoldTheRowsInOrderAndSkipBadLinesByNumber) {
    // Line 1 the header, line 4 a line of two items, line 7 a time in a number
    // column; 60 good rows: 25 + 25 + 10.
    QByteArray data = "\"名前\",\"値\",\"時刻\"\r\n" + rows(1, 2) + "\"x\",1\r\n" + rows(3, 4) +
                      "\"y\",#10:00:00#,#10:00:00#\r\n" + rows(5, 60);
    kit::ReportDocument doc = openDoc(data);
    EXPECT_EQ(doc.rowsPerPage(), 25);
    EXPECT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.skippedLines(), (QList<qint64>{4, 7}));
    const auto first = doc.rows(1);
    ASSERT_EQ(first.size(), 25);
    EXPECT_EQ(first.front(), (QStringList{"行1", "1", "10:00:01"}));
    EXPECT_EQ(first.back()[0], "行25");
    EXPECT_EQ(doc.rows(2).front()[0], "行26");
    const auto last = doc.rows(3);
    ASSERT_EQ(last.size(), 10);
    EXPECT_EQ(last.back()[0], "行60");
    EXPECT_TRUE(doc.rows(4).isEmpty());
    EXPECT_FALSE(doc.hasPage(4));
}

// A line of the given length (without its line end) that parses, its
// first item a run of "x".
QByteArray lineOfLength(qsizetype length) {
    const QByteArray tail = "\",1,#10:00:00#";
    return "\"" + QByteArray(length - 1 - tail.size(), 'x') + tail;
}

TEST_F(ReportTest, AnOverLongLineIsSkippedAndNamedLikeABadLine) {
    // Lines 2 and 4 hold 64 KiB and one byte more; line 6 a 10 MB item; the
    // last line, without a line end, is too long too.
    const QByteArray data = row(1) + lineOfLength(64 * 1024) + "\r\n" + row(2) + lineOfLength(64 * 1024 + 1) +
                            "\r\n" + row(3) + "\"" + QByteArray(10 << 20, 'y') + "\",1,#10:00:00#\n" + rows(4, 30) +
                            lineOfLength(70000);
    kit::ReportDocument doc = openDoc(data);
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.skippedLines(), (QList<qint64>{4, 6, 34}));
    const auto first = doc.rows(1);
    ASSERT_EQ(first.size(), 25);
    EXPECT_EQ(first[0][0], "行1");
    EXPECT_EQ(first[1][0].size(), 64 * 1024 - 15);  // the longest line there may be
    EXPECT_EQ(first[2][0], "行2");
    EXPECT_EQ(first[3][0], "行3");
    EXPECT_EQ(first[4][0], "行4");
    const auto second = doc.rows(2);
    ASSERT_EQ(second.size(), 6);
    EXPECT_EQ(second.back()[0], "行30");

    // The preview names it with the other bad lines.
    kit::ReportControl control;
    control.resize(600, 500);
    control.setDefaultPath(dir.path());
    ASSERT_TRUE(control.open("t.wfr"));
    EXPECT_EQ(control.findChild<QLabel*>("SkippedLines")->text(), "読めない行を飛ばしました: 4, 6行目");
    control.showPage(2);  // the rest of the file read
    EXPECT_EQ(control.findChild<QLabel*>("SkippedLines")->text(), "読めない行を飛ばしました: 4, 6, 34行目");
}

// A save cut short by a crash leaves part of a line, which the next append
// ends: it is a bad line of its own, even torn inside a quote, and the rows
// after it are read.
TEST_F(ReportTest, ATornLineEndedByALaterAppendIsSkippedAlone) {
    kit::ReportDocument doc = openDoc(rows(1, 2) + "\"行3\",3,#10:0\r\n" + rows(4, 5) + "\"行6\r\n" + rows(7, 8) +
                                      "\"行9\",9\r\n" + rows(10, 11));
    const auto page = doc.rows(1);
    EXPECT_EQ(doc.skippedLines(), (QList<qint64>{3, 6, 9}));
    ASSERT_EQ(page.size(), 8);
    EXPECT_EQ(page[2], (QStringList{"行4", "4", "10:00:04"}));
    EXPECT_EQ(page[4][0], "行7");
    EXPECT_EQ(page.back()[0], "行11");
}

TEST_F(ReportTest, TheHeaderCountsOnlyAsTheFirstLineAndAnEmptyFileHasOnePage) {
    kit::ReportDocument doc = openDoc(row(1) + "\"名前\",\"値\",\"時刻\"\r\n");
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.skippedLines(), (QList<qint64>{2}));  // a header further down is no data

    kit::ReportDocument empty = openDoc("");
    EXPECT_EQ(empty.pageCount(), 1);
    EXPECT_TRUE(empty.hasPage(1));
    EXPECT_FALSE(empty.hasPage(2));
    EXPECT_TRUE(empty.rows(1).isEmpty());
}

TEST_F(ReportTest, PagesAreFoundOnlyAsFarAsTheyAreAsked) {
    kit::ReportDocument doc = openDoc(rows(1, 20000));
    EXPECT_EQ(doc.rows(2).front()[0], "行26");
    EXPECT_FALSE(doc.knownPageCount().has_value());  // the rest of the file is not read yet
    EXPECT_TRUE(doc.hasPage(3));
    EXPECT_FALSE(doc.knownPageCount().has_value());
    EXPECT_EQ(doc.pageCount(), 800);
    EXPECT_EQ(doc.knownPageCount(), 800);
    EXPECT_EQ(doc.rows(800).back()[0], "行20000");
}

TEST_F(ReportTest, TheFileIsReadAsItStoodWhenOpened) {
    kit::ReportDocument doc = openDoc(rows(1, 30));
    // Lines added after opening are not part of this report.
    QFile f(path("data.csv"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(rows(31, 80));
    f.close();
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.rows(2).back()[0], "行30");
}

TEST_F(ReportTest, APdfHoldsTheChosenPagesAndNeverReplacesAFile) {
    write(path("t_2-3.pdf"), "keep");
    auto c = control(rows(1, 60));
    kit::ScopedRecordingPrintTarget target;  // no printer: a PDF file
    const kit::PrintResult r = printAndWait(*c, 2, 3);
    ASSERT_TRUE(r.printed) << r.message.toStdString();
    const QString pdf = r.pdfPath;
    EXPECT_EQ(QFileInfo(pdf).fileName(), "t_2-3 (2).pdf");
    QFile kept(path("t_2-3.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    EXPECT_EQ(testing_support::pdfPageCount(pdf), 2);
    EXPECT_TRUE(QFileInfo(pdf).permissions() & QFileDevice::ReadOther);  // not left private as a temporary file
    const QString page2 = testing_support::pdfText(pdf, 1, 1);
    for (const char* text : {"テスト帳票", "名前", "値", "時刻", "行26", "10:00:26", "行50", "data.csv"})
        EXPECT_TRUE(page2.contains(QString::fromUtf8(text))) << text << "\n" << page2.toStdString();
    EXPECT_TRUE(testing_support::hasPageNumber(page2, 2));
    EXPECT_FALSE(page2.contains("行51"));
    EXPECT_FALSE(page2.contains("行25 "));
    const QString page3 = testing_support::pdfText(pdf, 2, 2);
    EXPECT_TRUE(page3.contains("行51"));
    EXPECT_TRUE(page3.contains("行60"));
    EXPECT_TRUE(testing_support::hasPageNumber(page3, 3));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.tmp", ".printing-*"}, QDir::Files | QDir::Hidden).size(), 0);
}

// Another print (this program's or another copy's) making the same file:
// the next free name, without waiting for it.
TEST_F(ReportTest, APdfNameBeingMadeByAnotherPrintIsTaken) {
    auto c = control(rows(1, 60));
    kit::ScopedRecordingPrintTarget target;  // no printer: a PDF file
    kit::DataFileWriter other;
    ASSERT_TRUE(other.open(path("t_2-3.pdf"), kit::DataFileWriter::Mode::CreateNew));
    const kit::PrintResult r = printAndWait(*c, 2, 3);
    ASSERT_TRUE(r.printed) << r.message.toStdString();
    const QString pdf = r.pdfPath;
    EXPECT_EQ(QFileInfo(pdf).fileName(), "t_2-3 (2).pdf");
    EXPECT_EQ(testing_support::pdfPageCount(pdf), 2);
    ASSERT_TRUE(other.write("theirs"));
    ASSERT_TRUE(other.commit());
    EXPECT_EQ(filesIn(), (QStringList{"data.csv", "t.wfr", "t_2-3 (2).pdf", "t_2-3.pdf"}));
}

TEST_F(ReportTest, TheControlPrintsARangeAndSaysWhatItDid) {
    write(path("data.csv"), rows(1, 60));  // three pages
    kit::ScopedRecordingPrintTarget target;
    target->printer = true;
    kit::ReportControl control;
    control.resize(600, 500);
    control.setDefaultPath(dir.path());
    control.setZoom(-1);
    ASSERT_TRUE(control.open("t.wfr"));
    EXPECT_EQ(control.findChild<QLabel*>("PageLabel")->text(), "1 / 3 ページ");

    kit::PrintResult r = printAndWait(control, 2, 3);
    EXPECT_TRUE(r.printed);
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();

    r = printAndWait(control, 2, 9);  // past the end: the pages there are
    EXPECT_TRUE(r.printed);
    EXPECT_EQ(r.last, 3);
    EXPECT_TRUE(r.message.contains("全3ページ")) << r.message.toStdString();

    for (auto [first, last] : {std::pair{4, 5}, std::pair{0, 1}, std::pair{3, 2}}) {
        r = printAndWait(control, first, last);
        EXPECT_FALSE(r.printed) << first << "-" << last;
        EXPECT_FALSE(r.message.isEmpty()) << first << "-" << last;
    }
    EXPECT_EQ(target->printed, (QList<std::pair<int, int>>{{2, 3}, {2, 3}}));
    EXPECT_TRUE(pdfsIn().isEmpty());

    target->fails = true;
    r = printAndWait(control, 1, 1);
    EXPECT_FALSE(r.printed);
    EXPECT_FALSE(r.message.isEmpty());

    // Without a printer the pages go to a new PDF in the folder, named in the message.
    target->printer = false;
    r = printAndWait(control, 1, 1);
    EXPECT_TRUE(r.printed);
    EXPECT_EQ(pdfsIn(), QStringList{"t_1-1.pdf"});
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(path("t_1-1.pdf")))) << r.message.toStdString();
    EXPECT_EQ(testing_support::pdfPageCount(path("t_1-1.pdf")), 1);
}

TEST_F(ReportTest, ALongPrintRunsBetweenEventsAndItsCancelLeavesNoFile) {
    auto c = control(rows(1, 25 * 100));  // a hundred pages
    kit::ScopedRecordingPrintTarget target;  // no printer: a PDF file
    std::optional<kit::PrintResult> got;
    QObject::connect(c.get(), &kit::ReportControl::printFinished, [&](const kit::PrintResult& r) { got = r; });
    letTimePass();
    ASSERT_TRUE(c->printOut(QString(), 1, 100));
    EXPECT_FALSE(c->printOut(QString(), 1, 1));  // never two prints at once
    ASSERT_TRUE(printUnderWay(*c)) << (got ? got->message.toStdString() : "");
    EXPECT_FALSE(got.has_value());
    // The window stays live: events are handled between the pages.
    bool handledMidPrint = false;
    QMetaObject::invokeMethod(c.get(), [&] { handledMidPrint = c->isPrinting(); }, Qt::QueuedConnection);
    EXPECT_TRUE(testing_support::waitUntil([&] { return handledMidPrint; }));
    QProgressDialog* progress = c->printProgress();
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_TRUE(progress->labelText().startsWith("印刷中…")) << progress->labelText().toStdString();
    EXPECT_TRUE(progress->labelText().contains(QStringLiteral("%1 / 100 ページ").arg(progress->value())))
        << progress->labelText().toStdString();

    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->printed);
    EXPECT_EQ(got->message, "印刷を中止しました。");
    EXPECT_FALSE(c->isPrinting());
    EXPECT_EQ(filesIn(), (QStringList{"data.csv", "t.wfr"}));  // no PDF, whole or in part

    // The next print runs whole.
    got.reset();
    const kit::PrintResult r = printAndWait(*c, 3, 4);
    EXPECT_TRUE(r.printed) << r.message.toStdString();
    EXPECT_EQ(filesIn(), (QStringList{"data.csv", "t.wfr", "t_3-4.pdf"}));
}

// A print's dialog shows once the print has run 300 ms on the kit's clock,
// at the end of the step that passes them; a print done sooner shows none.
TEST_F(ReportTest, ThePrintsDialogShowsAfterItsDelayOnTheKitsClock) {
    auto c = control(rows(1, 25 * 100));
    kit::ScopedRecordingPrintTarget target;
    target->printer = true;
    letTimePass();
    const qint64 start = clock->ms;
    ASSERT_TRUE(c->printOut(QString(), 1, 100));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const QProgressDialog* p = c->printProgress();
        return (p && p->isVisible()) || !c->isPrinting();
    }));
    ASSERT_TRUE(c->isPrinting());
    EXPECT_GT(clock->ms - start, 300);
    EXPECT_LT(clock->ms - start, 400);  // within a step or two of the delay
    c->cancelPrint();

    bool shown = false;
    ASSERT_TRUE(c->printOut(QString(), 1, 3));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const QProgressDialog* p = c->printProgress();
        shown = shown || (p && p->isVisible());
        return !c->isPrinting();
    }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(target->printed, (QList<std::pair<int, int>>{{1, 3}}));
}

TEST_F(ReportTest, APdfIsSyncedWhileTheWindowGoesOnAndIsKeptWhole) {
    kit::ScopedRecordingPrintTarget target;  // no printer: a PDF file
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed while syncing" : "cancelled while syncing");
        QFile::remove(path("t_1-3.pdf"));
        // A slow disk: a sync waits there until the test lets it go on (one
        // on the window's own thread is only noted: it would wait for good).
        HeldSync disk;
        auto c = control(rows(1, 25 * 3));
        const AtEnd letGoFirst{[&disk] { disk.release(); }};  // before c goes, however the step ends
        std::optional<kit::PrintResult> got;
        QObject::connect(c.get(), &kit::ReportControl::printFinished, [&](const kit::PrintResult& r) { got = r; });
        ASSERT_TRUE(c->printOut(QString(), 1, 3));
        // The window handles its events while the file is synced.
        ASSERT_TRUE(testing_support::waitUntil([&] { return disk.syncing(); }));
        EXPECT_FALSE(disk.syncedOnWindowThread());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        EXPECT_TRUE(c->isPrinting());
        EXPECT_FALSE(got.has_value());
        if (destroy) {
            // Going, the control hides the print's dialog and then waits for
            // the file: the sync goes on from there.
            QProgressDialog* progress = c->printProgress();
            ASSERT_NE(progress, nullptr);
            progress->show();
            EventSpy hidden(progress, QEvent::Hide, [&disk] { disk.release(); });
            c.reset();
            EXPECT_TRUE(hidden.seen());
            EXPECT_FALSE(got.has_value());
        } else {
            c->cancelPrint();  // every page is printed: too late to throw it away
            EXPECT_TRUE(c->isPrinting());
            disk.release();
            ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
            EXPECT_TRUE(got->printed) << got->message.toStdString();
            EXPECT_EQ(got->pdfPath, path("t_1-3.pdf"));
        }
        EXPECT_FALSE(disk.syncing());
        EXPECT_EQ(filesIn(), (QStringList{"data.csv", "t.wfr", "t_1-3.pdf"}));
        EXPECT_EQ(testing_support::pdfPageCount(path("t_1-3.pdf")), 3);
    }
}

TEST_F(ReportTest, ACancelledPrintOnAPrinterPrintsNothing) {
    auto c = control(rows(1, 25 * 100));
    kit::ScopedRecordingPrintTarget target;
    target->printer = true;
    letTimePass();
    ASSERT_TRUE(c->printOut(QString(), 1, 100));
    ASSERT_TRUE(printUnderWay(*c));
    c->cancelPrint();
    EXPECT_FALSE(c->isPrinting());
    EXPECT_TRUE(target->printed.isEmpty());
    EXPECT_GT(target->pagesPainted, 0);
    EXPECT_LT(target->pagesPainted, 100);
}

TEST_F(ReportTest, ClosingOrDestroyingTheControlMidPrintStopsItSilently) {
    kit::ScopedRecordingPrintTarget target;
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto c = control(rows(1, 25 * 100));
        bool told = false;
        QObject::connect(c.get(), &kit::ReportControl::printFinished, [&] { told = true; });
        letTimePass();
        ASSERT_TRUE(c->printOut(QString(), 1, 100));
        ASSERT_TRUE(printUnderWay(*c));
        if (destroy) {
            c.reset();
        } else {
            c->close();
            EXPECT_FALSE(c->isPrinting());
            EXPECT_EQ(c->printProgress(), nullptr);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);  // what is already due runs: nothing more happens
        EXPECT_FALSE(told);
        EXPECT_EQ(filesIn(), (QStringList{"data.csv", "t.wfr"}));
    }
}

TEST_F(ReportTest, MissingPiecesShowAMessageAndPrintNothing) {
    kit::ScopedRecordingPrintTarget target;
    target->printer = true;
    kit::ReportControl control;
    struct Case {
        QString folder, templateName, expected;
    };
    const Case cases[] = {
        {QString(), "t.wfr", "FData"},
        {dir.filePath("nowhere"), "t.wfr", "FData"},
        {dir.path(), "none.wfr", "none.wfr"},
        {dir.path(), "t.wfr", "data.csv"},  // the data file is not there
    };
    for (const Case& c : cases) {
        control.setDefaultPath(c.folder);
        EXPECT_FALSE(control.open(c.templateName));
        EXPECT_TRUE(control.message().contains(c.expected)) << control.message().toStdString();
        EXPECT_EQ(control.findChild<QLabel*>("ReportMessage")->text(), control.message());
        const kit::PrintResult r = printAndWait(control, 1, 1);
        EXPECT_FALSE(r.printed);
        EXPECT_TRUE(r.message.contains(control.message()));
    }
    write(path("bad.wfr"), "title=x\n");
    control.setDefaultPath(dir.path());
    EXPECT_FALSE(control.open("bad.wfr"));
    EXPECT_TRUE(control.message().contains("bad.wfr"));
    EXPECT_TRUE(target->printed.isEmpty());
}

}  // namespace
