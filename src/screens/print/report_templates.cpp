#include "screens/print/report_templates.h"

#include <QDir>
#include <QFileInfo>
#include <string_view>
#include <vector>

#include "kit/files/data_file.h"
#include "screens/common/detail_log_columns.h"
#include "sim/results_table.h"

namespace screens {

namespace {

// One column a line; the columns show the line's items in order from
// firstItem on.
struct ColumnSpec {
    std::string_view heading;
    int widthMm;
    const char* kind;
    const char* align;
};

QString columns(const std::vector<ColumnSpec>& specs, int firstItem = 1) {
    QString t;
    int item = firstItem;
    for (const ColumnSpec& c : specs)
        t += QStringLiteral("column=%1|%2|%3|%4|%5\n")
                 .arg(QString::fromUtf8(c.heading.data(), qsizetype(c.heading.size())))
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
    const auto& h = vp::sim::kResultsHeaders;
    return columns({{firstHeading, 18, "text", "right"},
                    {h[0], 10, "text", "right"},
                    {h[1], 20, "text", "right"},
                    {h[2], 17, "text", "right"},
                    {h[3], 17, "text", "right"},
                    {h[4], 12, "text", "right"},
                    {h[5], 12, "text", "right"},
                    {h[6], 12, "text", "right"},
                    {h[7], 12, "text", "right"},
                    {h[8], 12, "text", "right"},
                    {h[9], 12, "text", "right"},
                    {h[10], 12, "text", "right"},
                    {h[11], 12, "text", "right"},
                    {h[12], 12, "text", "right"},
                    {h[13], 12, "text", "right"},
                    {"コイン", 12, "number", "right"},
                    {"枚数", 10, "number", "right"},
                    {"保存時刻", 17, "time", "center"}});
}

QString practiceTemplate() {
    const auto& h = kDetailLogHeadings;
    return head(QStringLiteral("実戦トレーニング明細"), detailLogFileName(), 12, "landscape") +
           QStringLiteral("header=%1\n").arg(QString::fromUtf8(detailLogHeader())) +
           columns({{h[0], 31, "text", "left"},
                    {h[1], 13, "number", "right"},
                    {h[2], 23, "text", "center"},
                    {h[3], 23, "text", "center"},
                    {h[4], 23, "text", "center"},
                    {h[5], 23, "text", "center"},
                    {h[6], 11, "text", "center"},
                    {h[7], 11, "text", "center"},
                    {h[8], 15, "number", "right"},
                    {h[9], 15, "number", "right"},
                    {h[10], 20, "text", "right"},
                    {h[11], 20, "text", "right"}});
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
    // Never replaces a file of that name, one that appeared meanwhile included.
    const kit::FileFailure failure = kit::createNewFile(path, text);
    return failure == kit::FileFailure::None || failure == kit::FileFailure::Exists;
}

}  // namespace screens
