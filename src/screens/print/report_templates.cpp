#include "screens/print/report_templates.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "kit/textfile.h"
#include "screens/play/jitusen_log.h"

namespace screens {

namespace {

QString column(const QString& heading, int widthMm, int item, const char* kind, const char* align) {
    return QStringLiteral("column=%1|%2|%3|%4|%5\n")
        .arg(heading)
        .arg(widthMm)
        .arg(item)
        .arg(QLatin1String(kind), QLatin1String(align));
}

QString head(const QString& title, const QString& data, int items, const char* orientation) {
    return QStringLiteral(
               "# Report template: the title, the results file read from this folder, the number of items\n"
               "# on each of its lines, and one column a line: heading|width in mm|item (from 1)|"
               "text, number or time|left, right or center.\n"
               "title=%1\ndata=%2\nitems=%3\norientation=%4\n")
        .arg(title, data)
        .arg(items)
        .arg(QLatin1String(orientation));
}

// The fifteen cells of a results table's hour row, then the coin value, the
// coins and the time of the save.
QString resultsColumns(const QString& firstHeading) {
    QString t = column(firstHeading, 18, 1, "text", "right");
    t += column(QStringLiteral("時間"), 10, 2, "text", "right");
    t += column(QStringLiteral("最終額"), 20, 3, "text", "right");
    t += column(QStringLiteral("最高額"), 17, 4, "text", "right");
    t += column(QStringLiteral("最低額"), 17, 5, "text", "right");
    const char* const kCounts[] = {"RF", "SF", "4K", "FH", "FL", "SR", "3K", "2P", "JB", "NOT"};
    for (int i = 0; i < 10; ++i) t += column(QLatin1String(kCounts[i]), 12, 6 + i, "text", "right");
    t += column(QStringLiteral("コイン"), 12, 16, "number", "right");
    t += column(QStringLiteral("枚数"), 10, 17, "number", "right");
    t += column(QStringLiteral("保存時刻"), 17, 18, "time", "center");
    return t;
}

QString practiceTemplate() {
    QString t = head(QStringLiteral("実戦トレーニング明細"), QStringLiteral("実戦明細.csv"), 12, "landscape");
    t += QStringLiteral("header=%1\n").arg(QString::fromUtf8(detailLogHeader()));
    t += column(QStringLiteral("日付"), 31, 1, "text", "left");
    t += column(QStringLiteral("賭金"), 13, 2, "number", "right");
    t += column(QStringLiteral("交換札"), 23, 3, "text", "center");
    t += column(QStringLiteral("配札"), 23, 4, "text", "center");
    t += column(QStringLiteral("自分最終札"), 23, 5, "text", "center");
    t += column(QStringLiteral("期待最終札"), 23, 6, "text", "center");
    t += column(QStringLiteral("自結"), 11, 7, "text", "center");
    t += column(QStringLiteral("期結"), 11, 8, "text", "center");
    t += column(QStringLiteral("自配当"), 15, 9, "number", "right");
    t += column(QStringLiteral("期配当"), 15, 10, "number", "right");
    t += column(QStringLiteral("自分期待値"), 20, 11, "text", "right");
    t += column(QStringLiteral("期待期待値"), 20, 12, "text", "right");
    return t;
}

QString differingTemplate() {
    QString t = head(QStringLiteral("期待値と戦略の異なるカード"), QStringLiteral("souicard001.csv"), 6, "portrait");
    t += column(QStringLiteral("回数"), 18, 1, "text", "right");
    t += column(QStringLiteral("配られるカード"), 40, 2, "text", "center");
    t += column(QStringLiteral("交換用のカード"), 40, 3, "text", "center");
    t += column(QStringLiteral("期待値"), 18, 4, "text", "center");
    t += column(QStringLiteral("戦略"), 18, 5, "text", "center");
    t += column(QStringLiteral("保存時刻"), 20, 6, "time", "center");
    return t;
}

}  // namespace

QString reportTemplateText(const QString& name) {
    if (name == QStringLiteral("実戦.wfr")) return practiceTemplate();
    if (name == QStringLiteral("SenrykuKihon.wfr"))
        return head(QStringLiteral("戦略シュミレーション結果"), QStringLiteral("Senryaku.csv"), 18, "landscape") +
               resultsColumns(QStringLiteral("総回数"));
    if (name == QStringLiteral("Gendo.wfr"))
        return head(QStringLiteral("上限・下限設定シュミレーション結果"), QStringLiteral("Gendogaku.csv"), 20,
                    "landscape") +
               resultsColumns(QStringLiteral("総回数")) + column(QStringLiteral("上限額"), 14, 19, "number", "right") +
               column(QStringLiteral("下限額"), 14, 20, "number", "right");
    if (name == QStringLiteral("Kitaiti001W.wfr"))
        return head(QStringLiteral("VP期待値シュミレーション結果（期待値）"), QStringLiteral("kitaiti001.csv"), 18,
                    "landscape") +
               resultsColumns(QStringLiteral("期待値回数"));
    if (name == QStringLiteral("Senryku001W.wfr"))
        return head(QStringLiteral("VP期待値シュミレーション結果（戦略）"), QStringLiteral("senryaku001.csv"), 18,
                    "landscape") +
               resultsColumns(QStringLiteral("戦略回数"));
    if (name == QStringLiteral("Soui.wfr")) return differingTemplate();
    return QString();
}

bool installReportTemplate(const QString& dataFolder, const QString& templateName) {
    const QString path = QDir(dataFolder).filePath(templateName);
    if (QFileInfo::exists(path)) return true;
    const QByteArray text = reportTemplateText(templateName).toUtf8();
    if (text.isEmpty()) return false;
    QTemporaryFile temp(QDir(dataFolder).filePath(QStringLiteral(".template-XXXXXX")));
    if (!temp.open() || temp.write(text) != text.size() || !temp.flush()) return false;
    temp.close();
    // A rename never replaces a file of that name that appeared meanwhile.
    if (!temp.rename(path)) return QFileInfo::exists(path);
    temp.setAutoRemove(false);
    QFile::setPermissions(path, kit::kDataFilePermissions);
    return true;
}

}  // namespace screens
