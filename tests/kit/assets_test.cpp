#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "kit/assets.h"

namespace {

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Assets::instance().setFolder(VELMORA_TEST_ASSETS); }
    void TearDown() override { kit::Assets::instance().setFolder(QString()); }
};

TEST_F(AssetsTest, EveryCardAndMarkerPictureLoads) {
    auto& assets = kit::Assets::instance();
    QStringList names = {kit::kCardBack, kit::kHoldMarker, kit::kAdviceMarker};
    for (int card = 1; card <= 52; ++card) names << kit::cardPictureName(card);
    QSize cardSize;
    for (const QString& name : names) {
        const QPixmap p = assets.picture(name);
        EXPECT_FALSE(p.isNull()) << name.toStdString();
        if (name.endsWith(QStringLiteral("1.GIF")) || name == QLatin1String(kit::kCardBack)) {
            if (cardSize.isEmpty()) cardSize = p.size();
            EXPECT_EQ(p.size(), cardSize) << name.toStdString();
        }
    }
    EXPECT_EQ(kit::cardPictureName(1), "C1.GIF");
    EXPECT_EQ(kit::cardPictureName(26), "D13.GIF");
    EXPECT_EQ(kit::cardPictureName(27), "H1.GIF");
    EXPECT_EQ(kit::cardPictureName(52), "S13.GIF");
}

TEST_F(AssetsTest, EverySoundIsAWaveFile) {
    for (const char* name : {"Card.wav", "CardDeal.wav", "Hold.wav", "Bigcoin.wav", "Smcoin.wav", "Micoin.wav"}) {
        QFile f(kit::Assets::instance().findFile(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray head = f.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") << name;
        EXPECT_GT(f.size(), 1000) << name;
    }
}

TEST_F(AssetsTest, LookupIgnoresLetterCaseAndMissingPicturesAreEmpty) {
    auto& assets = kit::Assets::instance();
    const QString upper = assets.findFile("C1.GIF");
    ASSERT_FALSE(upper.isEmpty());
    EXPECT_EQ(assets.findFile("c1.gif"), upper);
    EXPECT_EQ(assets.findFile("hOLDb.GIF"), assets.findFile("HoldB.GIF"));
    EXPECT_TRUE(assets.findFile("nothing.GIF").isEmpty());
    EXPECT_TRUE(assets.picture("nothing.GIF").isNull());
}

TEST(AssetsFolder, APictureInAnotherFolderIsFoundByAnyCase) {
    QTemporaryDir dir;
    QFile::copy(QDir(VELMORA_TEST_ASSETS).filePath("S13.GIF"), dir.filePath("s13.gif"));
    kit::Assets::instance().setFolder(dir.path());
    EXPECT_FALSE(kit::Assets::instance().picture("S13.GIF").isNull());
    kit::Assets::instance().setFolder(QString());
}

}  // namespace
