#include "screens/play/practical_log.h"

#include "cards/score.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/data_file.h"

namespace screens {

namespace {

QByteArray quoted(const QByteArray& text) { return '"' + text + '"'; }

QByteArray number(vp::Money m) { return QByteArray::fromStdString(m.text()); }

QByteArray code(vp::HandCategory c) {
    const std::string_view s = vp::resultCode(c);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray labels(const vp::Hand& hand) { return handLabels(hand).toLatin1(); }

// "yy/MM/dd HH:mm:ss" whatever the locale.
QByteArray stamp(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", d.year() % 100, d.month(), d.day(), h.hour(),
                             h.minute(), h.second())
        .toLatin1();
}

}  // namespace

QByteArray detailLogRecord(const DetailRecord& r) {
    vp::Hand dealt{}, replacements{};
    for (std::size_t i = 0; i < 5; ++i) {
        dealt[i] = r.cards[i];
        replacements[i] = r.cards[i + 5];
    }
    const QList<QByteArray> fields = {
        quoted(stamp(r.when)),       number(r.stake),           quoted(labels(replacements)),
        quoted(labels(dealt)),       quoted(labels(r.playerFinal)), quoted(labels(r.bestFinal)),
        quoted(code(r.playerResult)), quoted(code(r.bestResult)),   number(r.playerPayout),
        number(r.bestPayout),        quoted(r.playerEv.toLatin1()), quoted(r.bestEv.toLatin1())};
    return fields.join(',');
}

QString DetailLog::path() const { return kit::paths::dataFile(fileName()); }

QString DetailLog::shownPath() const {
    const QString p = path();
    return p.isEmpty() ? fileName() : p;
}

void DetailLog::reportOnce(const QString& message) {
    if (reported_) return;
    reported_ = true;
    kit::prompter().message(owner_, message);
}

kit::FileFailure DetailLog::checkAppend() const {
    // Nothing appended: the log is made when missing, and only a regular
    // file will do.
    const QString p = path();
    return p.isEmpty() ? kit::FileFailure::Open : kit::appendLines(p, {});
}

QString DetailLog::reason(kit::FileFailure failure) const {
    return failure == kit::FileFailure::NotRegular ? kit::notRegularFileText(fileName()) : QString();
}

bool DetailLog::open() {
    const kit::FileFailure failure = checkAppend();
    logging_ = failure == kit::FileFailure::None;
    if (!logging_)
        reportOnce(reason(failure) + QStringLiteral("記録ファイル %1 を開けません。記録せずに続けます。").arg(shownPath()));
    return logging_;
}

bool DetailLog::append(const DetailRecord& record) {
    if (!logging_) return false;
    const QString p = path();
    const kit::FileFailure failure =
        p.isEmpty() ? kit::FileFailure::Open : kit::appendLines(p, detailLogRecord(record) + "\r\n");
    if (failure != kit::FileFailure::None) {
        reportOnce(reason(failure) +
                   QStringLiteral("記録ファイル %1 に書き込めません。書き込めるようになるまで、手の記録は残りません。")
                       .arg(shownPath()));
        return false;
    }
    reported_ = false;
    return true;
}

void DetailLog::recreate() {
    if (!kit::prompter().askYesNo(owner_, recreateQuestion(), QStringLiteral("ファイル作り直し"))) return;
    const QString p = path();
    const kit::FileFailure failure =
        p.isEmpty() ? kit::FileFailure::Open : kit::replaceFile(p, detailLogHeader() + "\r\n");
    if (failure == kit::FileFailure::None) {
        logging_ = true;
        reported_ = false;
        return;
    }
    logging_ = checkAppend() == kit::FileFailure::None;
    const QString outcome = logging_ ? QStringLiteral("今までの記録ファイルに続けて記録します。")
                                     : QStringLiteral("記録せずに続けます。");
    kit::prompter().message(owner_, reason(failure) + QStringLiteral("記録ファイル %1 を作り直せません。").arg(shownPath()) +
                                        outcome);
}

}  // namespace screens
