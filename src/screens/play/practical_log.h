// The practical training's log "実戦明細.csv" in the data folder: one line
// per hand played, a header line only when the log is made anew.
//
// Every record is one whole line appended and flushed at once, so nothing
// written is lost when the program stops. Making the log anew writes the new
// file whole and only then replaces the old one. The header is UTF-8; the
// records hold ASCII only ("." decimals, fixed date and time forms).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <string_view>

#include "cards/card.h"
#include "cards/money.h"
#include "kit/data_file.h"
#include "screens/common/detail_log_columns.h"
#include "screens/common/play_widgets.h"

namespace screens {

struct DetailRecord {
    QDateTime when;          // of the draw
    vp::Money stake;         // the hand's stake
    TenCards cards{};        // dealt 1..5, replacements 6..10
    vp::Hand playerFinal{};  // the player's final hand
    vp::Hand bestFinal{};    // the best-expected-value player's final hand
    vp::HandCategory playerResult = vp::HandCategory::Nothing;
    vp::HandCategory bestResult = vp::HandCategory::Nothing;
    vp::Money playerPayout;
    vp::Money bestPayout;
    QString playerEv;  // expected value of the player's hold, as shown
    QString bestEv;    // expected value of the best hold
};

// A record line, without its line end:
// "yy/MM/dd HH:mm:ss",stake,"replacements","dealt","player","best","RC","RC",pay,pay,"ev","ev"
QByteArray detailLogRecord(const DetailRecord& record);

class DetailLog {
public:
    static QString fileName() { return detailLogFileName(); }
    static QString recreateQuestion() {
        return QStringLiteral("保存ファイルを新規に作り直しますか？過去のデータを消しますか?");
    }

    // owner: the window any message is shown over.
    explicit DetailLog(QWidget* owner) : owner_(owner) {}

    // At the screen's load: makes sure the log exists (empty when new; the
    // data folder is made when missing). A log that cannot be opened is
    // reported once; play goes on without logging.
    bool open();
    // Appends one record; false when it cannot, the log then left exactly as
    // before the record and logging kept on for the next one. A run of
    // failures is reported once.
    bool append(const DetailRecord& record);
    // Asks whether to make the log anew; on Yes it is replaced by the header
    // line alone, and logging resumes if it had stopped. When the new log
    // cannot be made, the old one stays in use (if it can be written) and a
    // message says so, each time.
    void recreate();

    bool isLogging() const { return logging_; }
    QString path() const;

private:
    kit::FileFailure checkAppend() const;
    QString reason(kit::FileFailure failure) const;
    void reportOnce(const QString& message);
    QString shownPath() const;

    QPointer<QWidget> owner_;
    bool logging_ = false;
    bool reported_ = false;
};

}  // namespace screens
