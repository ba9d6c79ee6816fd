/*
 * Builds the detail log's heading line and its comma-separated records, and keeps the file they go
 * to. open() tests that the file can be written, append() adds one record per call, and recreate()
 * starts the file again with just the headings. All three share logging_, which a failure clears
 * and a later successful open() or recreate() sets again.
 */
#include "screens/play/jitusen_log.h"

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
    // Zero padding keeps the width fixed: year 2007 gives 2007 % 100 = 7, written as "07".
    return QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", d.year() % 100, d.month(), d.day(), h.hour(),
                             h.minute(), h.second())
        .toLatin1();
}

}  // namespace

QByteArray detailLogHeader() {
    static const char* const kHeadings[] = {"日付",       "賭金",       "交換札", "配札",   "自分最終札",
                                            "期待最終札", "自結",       "期結",   "自配当", "期配当",
                                            "自分期待値", "期待期待値"};
    QByteArray line;
    for (const char* h : kHeadings) {
        // An empty line marks the first heading; a quoted heading is never empty, so each later
        // one gets its comma.
        if (!line.isEmpty()) line += ',';
        line += quoted(QByteArray(h));
    }
    return line;
}

QByteArray detailLogRecord(const DetailRecord& r) {
    vp::Hand dealt{}, replacements{};
    // The first five cards are the dealt hand, the next five the replacements: i = 2 takes
    // cards[2] and cards[7].
    for (std::size_t i = 0; i < 5; ++i) {
        dealt[i] = r.cards[i];
        replacements[i] = r.cards[i + 5];
    }
    // The order must match kHeadings, with replacements before dealt cards. Money fields go
    // unquoted, the rest quoted.
    const QList<QByteArray> fields = {
        quoted(stamp(r.when)),       number(r.stake),           quoted(labels(replacements)),
        quoted(labels(dealt)),       quoted(labels(r.playerFinal)), quoted(labels(r.bestFinal)),
        quoted(code(r.playerResult)), quoted(code(r.bestResult)),   number(r.playerPayout),
        number(r.bestPayout),        quoted(r.playerEv.toLatin1()), quoted(r.bestEv.toLatin1())};
    return fields.join(',');
}

QString DetailLog::path() const { return kit::paths::dataFile(fileName()); }

void DetailLog::fail() {
    // Cleared before the reported_ test, so a repeated failure still stops logging though only the
    // first shows a message.
    logging_ = false;
    if (reported_) return;
    reported_ = true;
    const QString where = path().isEmpty() ? fileName() : path();
    kit::prompter().message(owner_, QStringLiteral("記録ファイル %1 を開けません。記録せずに続けます。").arg(where));
}

bool DetailLog::open() {
    const QString p = path();
    QFile file(p);
    // Append mode creates a missing file and keeps what an existing one holds; nothing is written
    // here.
    if (p.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        fail();
        return false;
    }
    file.close();
    logging_ = true;
    return true;
}

bool DetailLog::append(const DetailRecord& record) {
    if (!logging_) return false;
    const QString p = path();
    if (p.isEmpty() || !kit::appendLine(p, detailLogRecord(record))) {
        fail();
        return false;
    }
    return true;
}

void DetailLog::recreate() {
    // Declining leaves both the file and logging_ as they were.
    if (!kit::prompter().askYesNo(owner_, recreateQuestion(), QStringLiteral("ファイル作り直し"))) return;
    const QString p = path();
    if (p.isEmpty() || !kit::replaceFile(p, detailLogHeader() + "\r\n")) {
        fail();
        return;
    }
    logging_ = true;
}

}  // namespace screens
