#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

#include "kit/paths.h"
#include "kit/random.h"
#include "kit/textfile.h"
#include "support/disk_full.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(TextFile, AppendedLinesAreWholeAndReplacementIsWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    ASSERT_TRUE(kit::appendLine(path, "a,1"));
    ASSERT_TRUE(kit::appendLine(path, "b,2"));
    EXPECT_EQ(readAll(path), QByteArray("a,1\r\nb,2\r\n"));
    ASSERT_TRUE(kit::replaceFile(path, "head\r\n"));
    EXPECT_EQ(readAll(path), QByteArray("head\r\n"));
}

TEST(TextFile, AFileThatCannotBeWrittenReportsFailureAndKeepsTheOld) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.csv");
    ASSERT_TRUE(kit::replaceFile(path, "old\r\n"));
    // A folder stands where the file should go.
    const QString blocked = dir.filePath("blocked");
    QDir().mkpath(blocked);
    EXPECT_FALSE(kit::appendLine(blocked, "x"));
    EXPECT_FALSE(kit::replaceFile(dir.filePath("missing/sub/file.csv"), "x"));
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
}

TEST(TextFile, ALinePartlyWrittenIsCutOffAndTheNextOneStandsAlone) {
    // Nothing of the line, part of it, all but the line end's last byte.
    for (const qint64 budget : {0, 1, 5, 11}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("log.csv");
        ASSERT_TRUE(kit::appendLine(path, "a,1"));
        {
            DiskFullAfter full(budget);
            EXPECT_FALSE(kit::appendLine(path, "b,22222222")) << budget;
            EXPECT_EQ(readAll(path), QByteArray("a,1\r\n")) << budget;
        }
        ASSERT_TRUE(kit::appendLine(path, "c,3"));
        EXPECT_EQ(readAll(path), QByteArray("a,1\r\nc,3\r\n")) << budget;
    }
}

TEST(TextFile, AReplacementThatCannotBeWrittenWholeKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    ASSERT_TRUE(kit::appendLine(path, "a,1"));
    for (const qint64 budget : {0, 3}) {
        DiskFullAfter full(budget);
        EXPECT_FALSE(kit::replaceFile(path, "header\r\n")) << budget;
        EXPECT_EQ(readAll(path), QByteArray("a,1\r\n")) << budget;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.csv"});
}

TEST(Paths, TheDataFolderIsCreatedWhenMissing) {
    QTemporaryDir dir;
    kit::paths::setProgramDir(dir.path());
    EXPECT_FALSE(QDir(dir.filePath("FData")).exists());
    EXPECT_EQ(kit::paths::dataFile("x.csv"), QDir(dir.filePath("FData")).filePath("x.csv"));
    EXPECT_TRUE(QDir(dir.filePath("FData")).exists());
    kit::paths::setProgramDir(QString());
}

TEST(Random, ScriptedValuesComeFirstThenASeededSequence) {
    kit::ScriptedRandom r({7, 60, 0});
    EXPECT_EQ(r.uniform(1, 52), 7);
    EXPECT_EQ(r.uniform(1, 52), 52);  // clamped into the range asked
    EXPECT_EQ(r.uniform(1, 52), 1);
    for (int i = 0; i < 100; ++i) {
        const int v = r.uniform(1, 52);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 52);
    }
}

TEST(Random, GeneratorsMadeTogetherDoNotRepeatEachOther) {
    std::set<std::vector<int>> sequences;
    for (int g = 0; g < 20; ++g) {
        auto source = kit::newRandomSource();
        std::vector<int> deal;
        for (int i = 0; i < 10; ++i) deal.push_back(source->uniform(1, 52));
        sequences.insert(deal);
    }
    EXPECT_EQ(sequences.size(), 20u);
}

TEST(Random, AnInstalledFactoryServesTheScreens) {
    kit::setRandomFactory([] { return std::make_unique<kit::ScriptedRandom>(std::vector<int>{3, 4}); });
    auto r = kit::newRandomSource();
    EXPECT_EQ(r->uniform(1, 52), 3);
    EXPECT_EQ(r->uniform(1, 52), 4);
    kit::setRandomFactory({});
}

}  // namespace
