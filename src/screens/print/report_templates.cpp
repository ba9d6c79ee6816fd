#include "screens/print/report_templates.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "kit/textfile.h"
#include "screens/play/jitusen_log.h"

namespace screens {

namespace {

// One column a line; the columns show the line's items in order from
// firstItem on.
struct ColumnSpec {
    const char* heading;
    int widthMm;
    const char* kind;
    const char* align;
};

QString columns(std::initializer_list<ColumnSpec> specs, int firstItem = 1) {
    QString t;
    int item = firstItem;
    for (const ColumnSpec& c : specs)
        t += QStringLiteral("column=%1|%2|%3|%4|%5\n")
                 .arg(QString::fromUtf8(c.heading))
                 .arg(c.widthMm)
                 .arg(item++)
                 .arg(QLatin1String(c.kind), QLatin1String(c.align));
    return t;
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
QString resultsColumns(const char* firstHeading) {
    return columns({{firstHeading, 18, "text", "right"},
                    {"時間", 10, "text", "right"},
                    {"最終額", 20, "text", "right"},
                    {"最高額", 17, "text", "right"},
                    {"最低額", 17, "text", "right"},
                    {"RF", 12, "text", "right"},
                    {"SF", 12, "text", "right"},
                    {"4K", 12, "text", "right"},
                    {"FH", 12, "text", "right"},
                    {"FL", 12, "text", "right"},
                    {"SR", 12, "text", "right"},
                    {"3K", 12, "text", "right"},
                    {"2P", 12, "text", "right"},
                    {"JB", 12, "text", "right"},
                    {"NOT", 12, "text", "right"},
                    {"コイン", 12, "number", "right"},
                    {"枚数", 10, "number", "right"},
                    {"保存時刻", 17, "time", "center"}});
}

QString practiceTemplate() {
    return head(QStringLiteral("実戦トレーニング明細"), QStringLiteral("実戦明細.csv"), 12, "landscape") +
           QStringLiteral("header=%1\n").arg(QString::fromUtf8(detailLogHeader())) +
           columns({{"日付", 31, "text", "left"},
                    {"賭金", 13, "number", "right"},
                    {"交換札", 23, "text", "center"},
                    {"配札", 23, "text", "center"},
                    {"自分最終札", 23, "text", "center"},
                    {"期待最終札", 23, "text", "center"},
                    {"自結", 11, "text", "center"},
                    {"期結", 11, "text", "center"},
                    {"自配当", 15, "number", "right"},
                    {"期配当", 15, "number", "right"},
                    {"自分期待値", 20, "text", "right"},
                    {"期待期待値", 20, "text", "right"}});
}

QString differingTemplate() {
    return head(QStringLiteral("期待値と戦略の異なるカード"), QStringLiteral("souicard001.csv"), 6, "portrait") +
           columns({{"回数", 18, "text", "right"},
                    {"配られるカード", 40, "text", "center"},
                    {"交換用のカード", 40, "text", "center"},
                    {"期待値", 18, "text", "center"},
                    {"戦略", 18, "text", "center"},
                    {"保存時刻", 20, "time", "center"}});
}

}  // namespace

QString reportTemplateText(const QString& name) {
    if (name == QStringLiteral("実戦.wfr")) return practiceTemplate();
    if (name == QStringLiteral("SenrykuKihon.wfr"))
        return head(QStringLiteral("戦略シュミレーション結果"), QStringLiteral("Senryaku.csv"), 18, "landscape") +
               resultsColumns("総回数");
    if (name == QStringLiteral("Gendo.wfr"))
        return head(QStringLiteral("上限・下限設定シュミレーション結果"), QStringLiteral("Gendogaku.csv"), 20,
                    "landscape") +
               resultsColumns("総回数") + columns({{"上限額", 14, "number", "right"}, {"下限額", 14, "number", "right"}}, 19);
    if (name == QStringLiteral("Kitaiti001W.wfr"))
        return head(QStringLiteral("VP期待値シュミレーション結果（期待値）"), QStringLiteral("kitaiti001.csv"), 18,
                    "landscape") +
               resultsColumns("期待値回数");
    if (name == QStringLiteral("Senryku001W.wfr"))
        return head(QStringLiteral("VP期待値シュミレーション結果（戦略）"), QStringLiteral("senryaku001.csv"), 18,
                    "landscape") +
               resultsColumns("戦略回数");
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
    return kit::publishNewFile(temp, path) || QFileInfo::exists(path);
}

}  // namespace screens
