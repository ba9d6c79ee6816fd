/*
 * Looks files up by lower-cased name in an index of one folder and caches pictures as they are
 * asked for; setFolder() drops both. The start-up check runs the list of needed names through the
 * same lookup, tries to open each file and gathers the failures into one message.
 */
#include "kit/assets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cards/score.h"
#include "kit/paths.h"
#include "kit/prompt.h"

namespace kit {

Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

void Assets::setFolder(const QString& folder) {
    folder_ = folder;
    // Index and pictures are keyed by file name alone, so entries of the former folder would
    // otherwise answer for the new one.
    scanned_ = false;
    byLowerName_.clear();
    pictures_.clear();
}

QString Assets::folder() const { return folder_.isEmpty() ? paths::assetsDir() : folder_; }

void Assets::scan() const {
    if (scanned_) return;
    // Set before listing, so even a missing or empty folder is read once. Files added later stay
    // unseen until setFolder() is called.
    scanned_ = true;
    const QDir dir(folder());
    for (const QString& entry : dir.entryList(QDir::Files))
        byLowerName_.insert(entry.toLower(), dir.filePath(entry));
}

QString Assets::findFile(const QString& fileName) const {
    scan();
    return byLowerName_.value(fileName.toLower());
}

QPixmap Assets::picture(const QString& fileName) {
    const QString key = fileName.toLower();
    const auto it = pictures_.constFind(key);
    if (it != pictures_.constEnd()) return *it;
    QPixmap pixmap;
    const QString path = findFile(fileName);
    if (!path.isEmpty()) pixmap.load(path);
    // An empty pixmap is stored too, so a missing or unloadable picture is not tried again at each
    // request.
    pictures_.insert(key, pixmap);
    return pixmap;
}

// Cards run in suits of 13: 13 gives C13.GIF, 14 gives D1.GIF and 52 gives S13.GIF. The number
// must lie in 1..52, since 53 would index past the four letters.
QString cardPictureName(int cardNumber) {
    static const char letters[] = {'C', 'D', 'H', 'S'};
    const int suit = (cardNumber - 1) / 13;
    const int rank = cardNumber % 13 == 0 ? 13 : cardNumber % 13;
    return QStringLiteral("%1%2.GIF").arg(QChar(letters[suit])).arg(rank);
}

QStringList assetFileNames() {
    QStringList names;
    for (int card = 1; card <= 52; ++card) names << cardPictureName(card);
    names << QString::fromLatin1(kCardBack) << QString::fromLatin1(kHoldMarker)
          << QString::fromLatin1(kAdviceMarker);
    for (const char* sound : {kDealSound, kDrawSound, kHoldSound}) names << QString::fromLatin1(sound);
    for (vp::CoinSound coins : {vp::CoinSound::Big, vp::CoinSound::Small, vp::CoinSound::Mini}) {
        const std::string_view file = vp::coinSoundFile(coins);
        // The length is passed along because a string_view need not end in a zero byte.
        names << QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size()));
    }
    return names;
}

QString unreadableAssetsMessage() {
    const Assets& assets = Assets::instance();
    const QString folder = QDir::toNativeSeparators(assets.folder());
    const QString goingOn = QStringLiteral("絵は白紙、音はビープ音で続けます。");
    // Reported alone, since otherwise every single file would be listed as missing.
    if (!QDir(assets.folder()).isReadable())
        return QStringLiteral("次のフォルダを読めません。") + goingOn + QLatin1Char('\n') + folder;
    QStringList unreadable;
    for (const QString& name : assetFileNames()) {
        const QString path = assets.findFile(name);
        if (path.isEmpty()) {
            unreadable << name + QStringLiteral("（ありません）");
            continue;
        }
        // Opening the file tests whether this user can really read it; it closes again when the
        // QFile goes out of scope.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) unreadable << QFileInfo(path).fileName();
    }
    if (unreadable.isEmpty()) return QString();
    return QStringLiteral("次のファイルを読めません。") + goingOn + QLatin1Char('\n') + folder +
           QStringLiteral(":\n") + unreadable.join(QStringLiteral("、"));
}

bool reportUnreadableAssets(QWidget* parent) {
    const QString text = unreadableAssetsMessage();
    if (text.isEmpty()) return false;
    prompter().message(parent, text);
    return true;
}

}  // namespace kit
