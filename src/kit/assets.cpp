#include "kit/assets.h"

#include <QDir>

#include "kit/paths.h"

namespace kit {

Assets& Assets::instance() {
    static Assets assets;
    return assets;
}

void Assets::setFolder(const QString& folder) {
    folder_ = folder;
    scanned_ = false;
    byLowerName_.clear();
    pictures_.clear();
}

QString Assets::folder() const { return folder_.isEmpty() ? paths::assetsDir() : folder_; }

void Assets::scan() const {
    if (scanned_) return;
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
    pictures_.insert(key, pixmap);
    return pixmap;
}

QString cardPictureName(int cardNumber) {
    static const char letters[] = {'C', 'D', 'H', 'S'};
    const int suit = (cardNumber - 1) / 13;
    const int rank = cardNumber % 13 == 0 ? 13 : cardNumber % 13;
    return QStringLiteral("%1%2.GIF").arg(QChar(letters[suit])).arg(rank);
}

}  // namespace kit
