#include "screens/play/practical_log.h"

#include <QFile>

#include "cards/score.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/textfile.h"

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

bool DetailLog::canAppend() const {
    const QString p = path();
    QFile file(p);
    return !p.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool DetailLog::open() {
    logging_ = canAppend();
    if (!logging_) reportOnce(QStringLiteral("記録ファイル %1 を開けません。記録せずに続けます。").arg(shownPath()));
    return logging_;
}

bool DetailLog::append(const DetailRecord& record) {
    if (!logging_) return false;
    const QString p = path();
    if (p.isEmpty() || !kit::appendLine(p, detailLogRecord(record))) {
        reportOnce(QStringLiteral("記録ファイル %1 に書き込めません。書き込めるようになるまで、手の記録は残りません。")
                       .arg(shownPath()));
        return false;
    }
    reported_ = false;
    return true;
}

void DetailLog::recreate() {
    if (!kit::prompter().askYesNo(owner_, recreateQuestion(), QStringLiteral("ファイル作り直し"))) return;
    const QString p = path();
    if (!p.isEmpty() && kit::replaceFile(p, detailLogHeader() + "\r\n")) {
        logging_ = true;
        reported_ = false;
        return;
    }
    logging_ = canAppend();
    const QString outcome = logging_ ? QStringLiteral("今までの記録ファイルに続けて記録します。")
                                     : QStringLiteral("記録せずに続けます。");
    kit::prompter().message(owner_, QStringLiteral("記録ファイル %1 を作り直せません。").arg(shownPath()) + outcome);
}

}  // namespace screens
