/*
 * Joins the fixed headings into one CSV line; none holds a quote, so nothing is escaped.
 */
#include "screens/common/detail_log_columns.h"

namespace screens {

QByteArray detailLogHeader() {
    QByteArray line;
    for (std::string_view h : kDetailLogHeadings) {
        if (!line.isEmpty()) line += ',';
        line += '"' + QByteArray(h.data(), qsizetype(h.size())) + '"';
    }
    return line;
}

}  // namespace screens
