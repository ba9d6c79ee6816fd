// The asset folder `toranpu` beside the program: card pictures, markers and
// sounds, found without regard to letter case; pictures load once. At start
// the program names the ones it cannot read.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;

namespace kit {

class Assets {
public:
    static Assets& instance();

    void setFolder(const QString& folder);
    QString folder() const;

    // Full path of a file of the folder matched without regard to case, or
    // an empty string when there is none.
    QString findFile(const QString& fileName) const;
    // The picture, cached; an empty pixmap when the file is missing.
    QPixmap picture(const QString& fileName);

private:
    Assets() = default;
    void scan() const;

    QString folder_;
    mutable bool scanned_ = false;
    mutable QHash<QString, QString> byLowerName_;
    QHash<QString, QPixmap> pictures_;
};

// Card picture file name: suit letter, rank number, ".GIF" (C1.GIF .. S13.GIF).
QString cardPictureName(int cardNumber);
inline const char* kCardBack = "Face.GIF";
inline const char* kHoldMarker = "HoldB.GIF";
inline const char* kAdviceMarker = "dosei.GIF";
// The play screens' card sounds: a deal, a draw, a hold.
inline constexpr const char* kDealSound = "CardDeal.wav";
inline constexpr const char* kDrawSound = "Card.wav";
inline constexpr const char* kHoldSound = "Hold.wav";

// Every picture and sound the program shows or plays.
QStringList assetFileNames();
// The message naming the asset folder when it cannot be read, else every
// picture or sound of it missing or not readable by this user; empty when
// all can be read.
QString unreadableAssetsMessage();
// Shows that message, once, when there is one (the program then goes on,
// with blank pictures and no sound where files could not be read); true
// when it was shown.
bool reportUnreadableAssets(QWidget* parent);

}  // namespace kit
