// 印刷 screens, headless: opened from the menu, each report laid out from a
// small fixture file, printed to a PDF (no printer) or to a stand-in
// printer; page boxes, missing files, the file read anew at each load.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <span>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cards/money.h"
#include "kit/clock.h"
#include "kit/geometry.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/registry.h"
#include "kit/print_sinks.h"
#include "kit/report_control.h"
#include "kit/files/data_file.h"
#include "screens/play/practical_log.h"
#include "screens/print/print_screen.h"
#include "shell/start_menu.h"
#include "sim/results_table.h"
#include "support/drawn_cells.h"
#include "support/hang_guard.h"
#include "support/pdf_text.h"

namespace {

using screens::PrintScreen;

// 実戦明細.csv lines, by the practical training's own line writer.
QByteArray practiceLine(int i) {
    screens::DetailRecord r;
    r.when = QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0).addSecs(i));
    r.stake = vp::Money::units(1);
    for (int k = 0; k < 10; ++k) r.cards[k] = 1 + (i + 5 * k) % 52;
    for (int k = 0; k < 5; ++k) {
        r.playerFinal[k] = r.cards[k + 5];
        r.bestFinal[k] = r.cards[k];
    }
    r.playerResult = i % 2 ? vp::HandCategory::FourOfAKind : vp::HandCategory::Nothing;
    r.bestResult = vp::HandCategory::JacksOrBetter;
    r.playerPayout = vp::Money::units(0);
    r.bestPayout = vp::Money::units(i);
    r.playerEv = QStringLiteral("0.%1").arg(1000 + i);
    r.bestEv = QStringLiteral("1.%1").arg(2000 + i);
    return screens::detailLogRecord(r);
}

// A results table's hour row, by the simulations' own line writer: 15
// quoted cells, coin value, coins, time (and the limit file's two stops).
QByteArray resultsLineWith(int i, std::span<const vp::Money> stops) {
    std::vector<std::string> cells = {std::to_string(20 * i), std::to_string(i), QStringLiteral("-%1.5").arg(i).toStdString(), "3",
                                      "-11"};
    for (int k = 0; k < 10; ++k) cells.push_back(std::to_string(k == 9 ? 100 + i : k));
    const std::string line = vp::sim::resultsCsvLine(cells, *vp::Money::parse("0.5"), 1, {14, i % 60, 9}, stops);
    return QByteArray::fromStdString(line);
}
QByteArray resultsLine(int i) { return resultsLineWith(i, {}); }

QByteArray limitLine(int i) {
    const vp::Money stops[] = {vp::Money::units(10), vp::Money::units(25)};
    return resultsLineWith(i, stops);
}

// A differing hand: number, dealt, replacements, both results, time. The
// first card of each differs from row to row.
QString cardLabel(int n) { return QString("A23456789TJQK"[n % 13]) + QChar("cdhs"[(n / 13) % 4]); }
QString dealtOf(int i) { return cardLabel(i) + " 9h Td 2s Kc"; }
QString replacementsOf(int i) { return "3d 4d 5d 6d " + cardLabel(i + 7); }
QByteArray differingLine(int i) {
    return QStringLiteral("\"%1\",\"%2\",\"%3\",\"JB\",\"NO\",#08:00:%4#")
        .arg(37 + i)
        .arg(dealtOf(i), replacementsOf(i))
        .arg(i % 60, 2, 10, QChar('0'))
        .toUtf8();
}

struct ScreenCase {
    const char* screen;
    int menuButton;
    const char* templateName;
    const char* dataFile;
    std::function<QByteArray(int)> line;
    int rowsPerPage;
    QStringList headings;
    std::function<QStringList(int)> rowTexts;  // texts of row i seen on the page
    int width, height, reportWidth, buttonHeight;
};

QStringList resultsHeadings(const QString& first) {
    return {first, "時間", "最終額", "最高額", "最低額", "RF", "SF", "4K", "FH", "FL", "SR", "3K", "2P", "JB", "NOT",
            "コイン", "枚数", "保存時刻"};
}

QStringList resultsTexts(int i) {
    return {QStringLiteral("-%1.5").arg(i), QStringLiteral("%1").arg(100 + i),
            QStringLiteral("14:%1:09").arg(i % 60, 2, 10, QChar('0'))};
}

std::vector<ScreenCase> screenCases() {
    return {
        {"insatu", 11, "実戦.wfr", "実戦明細.csv", practiceLine, 25,
         {"日付", "賭金", "交換札", "配札", "自分最終札", "期待最終札", "自結", "期結", "自配当", "期配当",
          "自分期待値", "期待期待値"},
         [](int i) {
             return QStringList{QStringLiteral("26/12/17 09:%1").arg(QTime(9, 0, 0).addSecs(i).toString("mm:ss")),
                                QStringLiteral("0.%1").arg(1000 + i), QStringLiteral("1.%1").arg(2000 + i)};
         },
         10545, 7950, 10365, 315},
        {"insatuKihon", 13, "SenrykuKihon.wfr", "Senryaku.csv", resultsLine, 25, resultsHeadings("総回数"),
         resultsTexts, 12885, 7950, 12630, 390},
        {"insatuGendo", 12, "Gendo.wfr", "Gendogaku.csv", limitLine, 25,
         resultsHeadings("総回数") + QStringList{"上限額", "下限額"}, resultsTexts, 12885, 7950, 12630, 390},
        {"insatuKitaiti", 14, "Kitaiti001W.wfr", "kitaiti001.csv", resultsLine, 25, resultsHeadings("期待値回数"),
         resultsTexts, 12885, 7950, 12630, 390},
        {"insatuSenryaku", 15, "Senryku001W.wfr", "senryaku001.csv", resultsLine, 25, resultsHeadings("戦略回数"),
         resultsTexts, 12885, 7950, 12630, 390},
        {"insatuSoui", 16, "Soui.wfr", "souicard001.csv", differingLine, 38,
         {"回数", "配られるカード", "交換用のカード", "期待値", "戦略", "保存時刻"},
         [](int i) {
             return QStringList{QString::number(37 + i), dealtOf(i), replacementsOf(i),
                                QStringLiteral("08:00:%1").arg(i % 60, 2, 10, QChar('0'))};
         },
         10710, 7950, 10290, 390},
    };
}

class PrintScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shell::registerScreens(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        kit::paths::setProgramDir(dir.path());
        menu = std::make_unique<shell::StartMenu>();
    }
    void TearDown() override {
        kit::Registry::instance().unloadAll(screens::printScreenNames());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu.reset();
        kit::paths::setProgramDir(QString());
    }

    QString data(const QString& name) const { return QDir(dir.path()).filePath("FData/" + name); }
    void writeData(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QDir(dir.path()).filePath("FData"));
        ASSERT_EQ(kit::replaceFile(data(name), bytes), kit::FileFailure::None);
    }
    static QByteArray lines(const std::function<QByteArray(int)>& line, int from, int to) {
        QByteArray out;
        for (int i = from; i <= to; ++i) out += line(i) + "\r\n";
        return out;
    }
    QStringList pdfs() const {
        return QDir(QDir(dir.path()).filePath("FData")).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }

    PrintScreen* pressMenu(int button, const QString& screen) {
        QTest::mouseClick(menu->button(button), Qt::LeftButton);
        return kit::Registry::instance().findAs<PrintScreen>(screen);
    }
    PrintScreen* open(const QString& screen) {
        return qobject_cast<PrintScreen*>(kit::Registry::instance().show(screen));
    }
    void close(const QString& screen) {
        kit::Registry::instance().unload(screen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Types the page boxes and presses 印刷.
    void startPrint(PrintScreen* s, const QString& first, const QString& last) {
        s->findChild<QLineEdit*>("Text1")->setText(first);
        s->findChild<QLineEdit*>("Text2")->setText(last);
        QTest::mouseClick(s->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }
    // The same, letting events run until the print has ended.
    void print(PrintScreen* s, const QString& first, const QString& last) {
        startPrint(s, first, last);
        EXPECT_TRUE(testing_support::waitUntil([&] { return !s->report()->isPrinting(); }));
    }
    // Waits until the print's dialog shows with some pages done.
    static QProgressDialog* printUnderWay(PrintScreen* s) {
        QProgressDialog* shown = nullptr;
        (void)testing_support::waitUntil([&] {
            QProgressDialog* p = s->report()->printProgress();
            if (p && p->isVisible() && p->value() > 0) shown = p;
            return shown != nullptr || !s->report()->isPrinting();
        });
        return shown;
    }
    // Time passes as the program works: each reading of the clock moves it
    // on, so a print's steps end and its dialog shows after a few dozen pages.
    void letTimePass() { clock->stepMs = 10; }
    QStringList dataFiles() const {
        return QDir(QDir(dir.path()).filePath("FData")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QString label(PrintScreen* s, const char* name) { return s->findChild<QLabel*>(name)->text(); }

    QTemporaryDir dir;
    kit::ScopedScriptedPrompter prompts;
    kit::ScopedRecordingPrintTarget target;  // no printer unless a test says so
    // The clock stands (a print runs in one step) unless a test lets time pass.
    kit::ScopedFakeClock clock;
    std::unique_ptr<shell::StartMenu> menu;
};

TEST_F(PrintScreensTest, TheMenuOpensEachScreenWithItsTemplateAndSizes) {
    for (const ScreenCase& c : screenCases()) {
        const QString name = QString::fromUtf8(c.screen);
        PrintScreen* s = pressMenu(c.menuButton, name);
        ASSERT_NE(s, nullptr) << c.screen;
        EXPECT_EQ(s->windowTitle(), "印刷");
        EXPECT_EQ(s->templateName(), QString::fromUtf8(c.templateName));
        EXPECT_EQ(s->size(), QSize(kit::twips(c.width), kit::twips(c.height))) << c.screen;
        EXPECT_EQ(s->report()->geometry(),
                  QRect(kit::twips(90), kit::twips(525), kit::twips(c.reportWidth), kit::twips(7290)));
        EXPECT_EQ(s->report()->objectName(), "Wfrpc1");
        EXPECT_EQ(s->findChild<QPushButton*>("Command1")->height(), kit::twips(c.buttonHeight)) << c.screen;
        EXPECT_EQ(s->findChild<QPushButton*>("Command1")->text(), "印刷");
        EXPECT_EQ(s->findChild<QLineEdit*>("Text1")->text(), "1");
        EXPECT_EQ(s->findChild<QLineEdit*>("Text2")->text(), "1");
        EXPECT_EQ(label(s, "Label1"), "ﾍﾟｰｼﾞから");
        EXPECT_EQ(label(s, "Label2"), "ﾍﾟｰｼﾞを印刷します");
        // The template is put into the data folder; its data file is not there yet.
        EXPECT_TRUE(QFile::exists(data(c.templateName))) << c.templateName;
        EXPECT_TRUE(s->report()->message().contains(QString::fromUtf8(c.dataFile))) << c.screen;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
    }
    for (const QString& name : screens::printScreenNames())
        EXPECT_TRUE(kit::Registry::instance().isLoaded(name)) << name.toStdString();
}

TEST_F(PrintScreensTest, EachReportPrintsItsFileWithHeadingsFirstAndLastRows) {
    for (const ScreenCase& c : screenCases()) {
        SCOPED_TRACE(c.screen);
        const int rows = c.rowsPerPage + 2;  // two pages
        writeData(c.dataFile, lines(c.line, 1, rows));
        PrintScreen* s = open(c.screen);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->report()->isOpen()) << s->report()->message().toStdString();
        EXPECT_EQ(label(s, "PageLabel"), "1 / 2 ページ");
        EXPECT_TRUE(label(s, "SkippedLines").isEmpty());

        prompts->messages.clear();
        print(s, "1", "2");
        const QStringList written = pdfs();
        ASSERT_EQ(written.size(), 1);
        const QString pdf = data(written[0]);
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_TRUE(prompts->messages[0].contains(QDir::toNativeSeparators(pdf))) << prompts->messages[0].toStdString();
        EXPECT_EQ(testing_support::pdfPageCount(pdf), 2);
        const QString page1 = testing_support::pdfText(pdf, 1, 1);
        const QString page2 = testing_support::pdfText(pdf, 2, 2);
        // The text read back is the page's own: every heading and every cell
        // as the preview shows it, character for character.
        for (const QString& h : c.headings) {
            EXPECT_TRUE(page1.contains(h)) << h.toStdString() << "\n" << page1.toStdString();
            EXPECT_TRUE(page2.contains(h)) << h.toStdString();
        }
        EXPECT_TRUE(page1.contains(s->report()->document()->reportTemplate().title)) << page1.left(200).toStdString();
        for (const QStringList& row : s->report()->document()->rows(1))
            for (const QString& cell : row) EXPECT_TRUE(page1.contains(cell)) << cell.toStdString();
        for (const QString& t : c.rowTexts(1)) EXPECT_TRUE(page1.contains(t)) << t.toStdString();
        for (const QString& t : c.rowTexts(rows)) {
            EXPECT_TRUE(page2.contains(t)) << t.toStdString() << "\n" << page2.toStdString();
            EXPECT_FALSE(page1.contains(t)) << t.toStdString();
        }
        EXPECT_TRUE(testing_support::hasPageNumber(page2, 2));
        QFile::remove(pdf);
        close(c.screen);
    }
}

TEST_F(PrintScreensTest, PageBoxesTakeOnlyWholeNumbersInOrder) {
    writeData("実戦明細.csv", lines(practiceLine, 1, 30));  // two pages
    target->printer = true;
    PrintScreen* s = open("insatu");
    ASSERT_NE(s, nullptr);
    const std::pair<const char*, const char*> refused[] = {
        {"a", "1"}, {"", "1"}, {"1", ""}, {"0", "1"}, {"-1", "2"}, {"2", "1"}, {"1.5", "2"}, {"1", "2x"}, {"１．", "1"}, {"一", "1"}};
    for (auto [first, last] : refused) {
        prompts->messages.clear();
        print(s, first, last);
        ASSERT_EQ(prompts->messages.size(), 1) << first << "/" << last;
        EXPECT_TRUE(prompts->messages[0].contains("1以上の整数")) << first << "/" << last;
    }
    EXPECT_TRUE(target->printed.isEmpty());

    prompts->messages.clear();
    print(s, "3", "4");  // no such page
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(target->printed.isEmpty());

    prompts->messages.clear();
    print(s, " 2 ", "9");  // past the end: the pages there are, and it says so
    ASSERT_EQ(target->printed.size(), 1);
    EXPECT_EQ(target->printed[0], std::make_pair(2, 2));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].contains("全2ページ"));

    prompts->messages.clear();
    print(s, "1", "2");  // a plain print on a printer says nothing
    EXPECT_EQ(target->printed.back(), std::make_pair(1, 2));
    EXPECT_TRUE(prompts->messages.isEmpty());

    print(s, "２", "２");  // full-width digits as a Japanese keyboard types them
    EXPECT_EQ(target->printed.back(), std::make_pair(2, 2));
    EXPECT_TRUE(prompts->messages.isEmpty());
    // A finished box shows the number it counts as; other text stays as typed.
    auto* last = s->findChild<QLineEdit*>("Text2");
    for (auto [typed, shown] : {std::pair{"２０００", "2000"}, std::pair{" 12 ", "12"}, std::pair{"一", "一"}}) {
        last->setText(QString::fromUtf8(typed));
        emit last->editingFinished();
        EXPECT_EQ(last->text(), QString::fromUtf8(shown)) << typed;
    }
    EXPECT_TRUE(pdfs().isEmpty());
}

TEST_F(PrintScreensTest, PageBoxesShowTheLargestPageWhole) {
    const testing_support::ProgramFont font;  // before the screen is made
    const QString name = QString::fromUtf8(screenCases().front().screen);
    close(name);
    PrintScreen* s = open(name);
    ASSERT_NE(s, nullptr);
    for (const char* box : {"Text1", "Text2"}) {
        auto* edit = s->findChild<QLineEdit*>(box);
        edit->setText(QStringLiteral("1000000"));
        emit edit->editingFinished();
        testing_support::expectBoxDrawsWhole(*edit);
        // Ended by Return with the focus still in the box.
        testing_support::typeAndReturn(*edit, QStringLiteral("999999"));
        ASSERT_EQ(edit->text(), "999999");
        testing_support::expectBoxDrawsWhole(*edit);
    }
    close(name);
}

TEST_F(PrintScreensTest, MissingFilesAndFolderAreToldAndNothingPrints) {
    target->printer = true;
    PrintScreen* s = open("insatuSoui");  // souicard001.csv is not there
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(label(s, "ReportMessage").contains("souicard001.csv"));
    print(s, "1", "1");
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].contains("souicard001.csv"));
    close("insatuSoui");

    // A file stands where the data folder should be.
    ASSERT_TRUE(QDir(data("")).removeRecursively());
    {
        QFile blocker(QDir(dir.path()).filePath("FData"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    s = open("insatu");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(label(s, "ReportMessage").contains("FData"));
    prompts->messages.clear();
    print(s, "1", "1");
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].contains("FData"));
    EXPECT_TRUE(target->printed.isEmpty());
}

// A named pipe in place of a data file or a template: a message at once,
// never a wait for a writer that does not come.
TEST_F(PrintScreensTest, APipeInPlaceOfAFileIsToldAndNothingWaits) {
    target->printer = true;
    kit::paths::dataDir();
    for (const char* pipe : {"kitaiti001.csv", "Kitaiti001W.wfr"}) {
        for (const char* name : {"kitaiti001.csv", "Kitaiti001W.wfr"}) QFile::remove(data(name));
        if (QString(pipe) == "Kitaiti001W.wfr") writeData("kitaiti001.csv", "");
        ASSERT_EQ(::mkfifo(QFile::encodeName(data(pipe)).constData(), 0644), 0) << pipe;
        // No one is at the other end: a screen that opened the pipe would
        // wait there for good, and this would not return.
        PrintScreen* s = open("insatuKitaiti");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(label(s, "ReportMessage"), kit::notRegularFileText(pipe));
        prompts->messages.clear();
        print(s, "1", "1");
        ASSERT_EQ(prompts->messages.size(), 1) << pipe;
        EXPECT_TRUE(prompts->messages[0].contains(pipe)) << prompts->messages[0].toStdString();
        EXPECT_TRUE(target->printed.isEmpty());
        close("insatuKitaiti");
        EXPECT_FALSE(QFileInfo(data(pipe)).isFile()) << pipe;  // the pipe is left alone
    }
}

TEST_F(PrintScreensTest, AUsersTemplateIsKeptAndUsed) {
    QByteArray own = "title=わたしの明細\ndata=実戦明細.csv\nitems=12\ncolumn=配札|40|4|text|left\n";
    writeData("実戦.wfr", own);
    writeData("実戦明細.csv", lines(practiceLine, 1, 3));
    PrintScreen* s = open("insatu");
    ASSERT_TRUE(s->report()->isOpen()) << s->report()->message().toStdString();
    EXPECT_EQ(s->report()->document()->reportTemplate().title, "わたしの明細");
    EXPECT_EQ(s->report()->document()->rows(1).size(), 3);
    QFile f(data("実戦.wfr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), own);
}

TEST_F(PrintScreensTest, TheLogHeaderIsNoRowAndBadLinesAreNamed) {
    writeData("実戦明細.csv", screens::detailLogHeader() + "\r\n" + practiceLine(1) + "\r\n\"broken\r\n" +
                                  practiceLine(2) + "\r\n" + practiceLine(3).replace(",1,", ",x,") + "\r\n");
    PrintScreen* s = open("insatu");
    ASSERT_TRUE(s->report()->isOpen());
    EXPECT_EQ(s->report()->document()->rows(1).size(), 2);
    EXPECT_EQ(label(s, "SkippedLines"), "読めない行を飛ばしました: 3, 5行目");
}

TEST_F(PrintScreensTest, TheFileIsReadAsAtLoadAndAnewAtTheNextLoad) {
    writeData("Senryaku.csv", lines(resultsLine, 1, 3));
    PrintScreen* s = pressMenu(13, "insatuKihon");
    ASSERT_TRUE(s->report()->isOpen());
    // The simulation saves the file anew while the screen is open.
    writeData("Senryaku.csv", lines(resultsLine, 1, 5));
    print(s, "1", "1");
    ASSERT_EQ(pdfs().size(), 1);
    const QString before = testing_support::pdfText(data(pdfs()[0]));
    EXPECT_TRUE(before.contains("-3.5"));
    EXPECT_FALSE(before.contains("-5.5"));
    // Pressing the menu button again only brings the screen forward.
    EXPECT_EQ(pressMenu(13, "insatuKihon"), s);
    EXPECT_EQ(s->report()->document()->rows(1).size(), 3);

    close("insatuKihon");
    s = pressMenu(13, "insatuKihon");
    ASSERT_TRUE(s->report()->isOpen());
    const auto rows = s->report()->document()->rows(1);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.back()[2], "-5.5");
    // The results file itself is never touched.
    QFile f(data("Senryaku.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), lines(resultsLine, 1, 5));
}

TEST_F(PrintScreensTest, ALongPrintShowsProgressAndItsCancelStopsIt) {
    writeData("実戦明細.csv", lines(practiceLine, 1, 25 * 100));
    PrintScreen* s = pressMenu(11, "insatu");
    ASSERT_TRUE(s->report()->isOpen());
    auto* button = s->findChild<QPushButton*>("Command1");
    letTimePass();
    startPrint(s, "1", "100");
    EXPECT_FALSE(button->isEnabled());  // one print at a time
    QProgressDialog* progress = printUnderWay(s);
    ASSERT_NE(progress, nullptr) << prompts->messages.join("; ").toStdString();
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_TRUE(progress->labelText().startsWith("印刷中…"));
    EXPECT_TRUE(progress->labelText().contains("/ 100 ページ")) << progress->labelText().toStdString();
    EXPECT_TRUE(prompts->messages.isEmpty());

    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_FALSE(s->report()->isPrinting());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(prompts->messages, QStringList{"印刷を中止しました。"});
    EXPECT_EQ(dataFiles(), (QStringList{"実戦.wfr", "実戦明細.csv"}));  // no PDF, whole or in part
}

TEST_F(PrintScreensTest, ClosingTheScreenOrTheMenuMidPrintStopsItAndLeavesNoPdf) {
    writeData("実戦明細.csv", lines(practiceLine, 1, 25 * 100));
    letTimePass();
    const std::function<void(PrintScreen*)> closings[] = {
        [this](PrintScreen*) { close("insatu"); },  // unloaded by the program
        [](PrintScreen* s) { s->close(); },         // the window's close button
        [this](PrintScreen*) {                      // the main menu closed: the program ends
            menu->show();
            menu->close();
        },
    };
    for (std::size_t i = 0; i < std::size(closings); ++i) {
        SCOPED_TRACE(i);
        prompts->messages.clear();
        QPointer<PrintScreen> s = pressMenu(11, "insatu");
        ASSERT_TRUE(s && s->report()->isOpen());
        startPrint(s, "1", "100");
        ASSERT_NE(printUnderWay(s), nullptr);
        QPointer<kit::ReportControl> report = s->report();
        closings[i](s);
        EXPECT_TRUE(!report || !report->isPrinting());
        // What is already due runs (a print step among it, were one left): nothing more happens.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join("; ").toStdString();
        EXPECT_EQ(dataFiles(), (QStringList{"実戦.wfr", "実戦明細.csv"}));
        EXPECT_FALSE(kit::Registry::instance().isLoaded("insatu"));
    }
}

}  // namespace
