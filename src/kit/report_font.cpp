/*
 * Builds a report typeface in memory from an installed system font and returns the font families
 * that reports are drawn with, in order of preference. The system font's character table is read,
 * characters that would be mistaken for Japanese ones are dropped from it, and the result is
 * written with a new naming table beside the copied outlines and metrics. The assembled font is
 * registered with the application under its own family name. If any step fails, the list simply
 * starts with the system font. The work is done once, on the first call, and the list is kept.
 */
#include "kit/report_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace kit {

namespace {

const char* const kSystemFamily = "Noto Sans CJK JP";
const char* const kReportFamily = "Velmora Report Gothic";

// Font tables are big-endian, whatever the machine. No bounds are checked here, so a caller has to
// compare the position with the table's size first.
quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
void put16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v >> 8));
    b.append(static_cast<char>(v & 0xFF));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, static_cast<quint16>(v >> 16));
    put16(b, static_cast<quint16>(v & 0xFFFF));
}

struct Mapping {
    char32_t c;
    quint32 glyph;
};

// The mappings of the table's segmented coverage subtable (format 12) for
// Unicode; empty when it has none or it is damaged.
std::vector<Mapping> readCmap(const QByteArray& cmap) {
    std::vector<Mapping> out;
    if (cmap.size() < 4) return out;
    const int count = u16(cmap, 2);
    // The first usable subtable supplies the whole result. A record of another platform, encoding
    // or format is passed over, while damage gives up the whole table, so no partial map gets out.
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 4 + 8 * i;
        if (rec + 8 > cmap.size()) return {};
        const quint16 platform = u16(cmap, rec), encoding = u16(cmap, rec + 2);
        const quint32 offset = u32(cmap, rec + 4);
        const bool unicode = (platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6));
        if (!unicode || offset + 16 > static_cast<quint64>(cmap.size()) || u16(cmap, offset) != 12) continue;
        const quint32 groups = u32(cmap, offset + 12);
        if (offset + 16 + 12ull * groups > static_cast<quint64>(cmap.size())) return {};
        for (quint32 g = 0; g < groups; ++g) {
            const qsizetype at = offset + 16 + 12 * g;
            const quint32 first = u32(cmap, at), last = u32(cmap, at + 4), glyph = u32(cmap, at + 8);
            // Besides rejecting damaged groups, the upper limit lets the loop below end: with last
            // at 0xFFFFFFFF, c <= last would hold for ever.
            if (last < first || last > 0x10FFFF) return {};
            for (quint32 c = first; c <= last; ++c) out.push_back({c, glyph + (c - first)});
        }
        return out;
    }
    return out;
}

// Characters a Japanese report is written in: Japanese punctuation and
// kana, ideographs, full-width forms and half-width kana.
bool isJapaneseText(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xFF00 && c <= 0xFF9F) || (c >= 0xFFE0 && c <= 0xFFEF);
}

// Leaves out every character that shares its glyph with a later Japanese
// character and is not one itself (the radical ⽇ beside 日, ‧ beside ・),
// so that the first character of each glyph is the one a page shows.
std::vector<Mapping> dropLookAlikes(std::vector<Mapping> map) {
    std::vector<Mapping> byGlyph = map;
    std::sort(byGlyph.begin(), byGlyph.end(),
              [](const Mapping& a, const Mapping& b) { return a.glyph != b.glyph ? a.glyph < b.glyph : a.c < b.c; });
    std::vector<char32_t> dropped;
    // Each pass handles one run [i, j) of characters with the same glyph, in ascending order. For
    // U+2F47 and U+65E5 on one glyph, the first lies outside the Japanese ranges and the second
    // inside, so firstJapanese is i + 1 and U+2F47 is dropped. A run without Japanese characters
    // loses nothing.
    for (std::size_t i = 0; i < byGlyph.size();) {
        std::size_t j = i;
        while (j < byGlyph.size() && byGlyph[j].glyph == byGlyph[i].glyph) ++j;
        std::size_t firstJapanese = i;
        while (firstJapanese < j && !isJapaneseText(byGlyph[firstJapanese].c)) ++firstJapanese;
        if (firstJapanese < j)
            for (std::size_t k = i; k < firstJapanese; ++k) dropped.push_back(byGlyph[k].c);
        i = j;
    }
    // binary_search needs this order. Erasing keeps the order of the remaining mappings, which
    // writeCmap relies on to form its groups.
    std::sort(dropped.begin(), dropped.end());
    std::erase_if(map, [&](const Mapping& m) { return std::binary_search(dropped.begin(), dropped.end(), m.c); });
    return map;
}

// A character table of one format 12 subtable, for Windows Unicode and for
// Unicode full repertoire.
QByteArray writeCmap(const std::vector<Mapping>& map) {
    struct Group {
        quint32 first, last, glyph;
    };
    std::vector<Group> groups;
    // A mapping extends the last group only if both character and glyph follow on by one. 0x41,
    // 0x42 and 0x43 on glyphs 10, 11 and 20 give two groups: 0x41 to 0x42 from glyph 10, and 0x43
    // alone on glyph 20.
    for (const Mapping& m : map) {
        if (!groups.empty() && groups.back().last + 1 == m.c &&
            groups.back().glyph + (groups.back().last - groups.back().first) + 1 == m.glyph)
            groups.back().last = m.c;
        else
            groups.push_back({m.c, m.c, m.glyph});
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 2);
    // The header's 4 bytes and two records of 8 put the subtable at 20. Both records point to it,
    // so the groups are stored once.
    const quint32 subtable = 4 + 2 * 8;
    put16(out, 0);
    put16(out, 4);
    put32(out, subtable);
    put16(out, 3);
    put16(out, 10);
    put32(out, subtable);
    put16(out, 12);
    put16(out, 0);
    put32(out, static_cast<quint32>(16 + 12 * groups.size()));
    put32(out, 0);
    put32(out, static_cast<quint32>(groups.size()));
    for (const Group& g : groups) {
        put32(out, g.first);
        put32(out, g.last);
        put32(out, g.glyph);
    }
    return out;
}

// A naming table of the family, style, full and PostScript names.
QByteArray writeNames(const QString& family, const QString& style) {
    QString postscript = family + QLatin1Char('-') + style;
    postscript.remove(QLatin1Char(' '));
    const std::pair<int, QString> names[] = {
        {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postscript}};
    QByteArray strings;
    QByteArray out;
    put16(out, 0);
    put16(out, static_cast<quint16>(std::size(names)));
    // Where the strings begin: with four names, 6 + 12 * 4 = 54. The offset in each record counts
    // from there, not from the start of the table.
    put16(out, static_cast<quint16>(6 + 12 * std::size(names)));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        for (QChar ch : text) put16(utf16, ch.unicode());
        put16(out, 3);
        put16(out, 1);
        put16(out, 0x409);
        put16(out, static_cast<quint16>(id));
        put16(out, static_cast<quint16>(utf16.size()));
        put16(out, static_cast<quint16>(strings.size()));
        strings += utf16;
    }
    return out + strings;
}

quint32 checksum(const QByteArray& table) {
    // The sum is meant to wrap at 32 bits. Zero padding completes the last word, as a read there
    // would otherwise run past the end.
    quint32 sum = 0;
    QByteArray padded = table;
    while (padded.size() % 4) padded.append('\0');
    for (qsizetype i = 0; i < padded.size(); i += 4) sum += u32(padded, i);
    return sum;
}

// An OpenType file of the tables, sorted by tag.
QByteArray writeFont(std::vector<std::pair<QByteArray, QByteArray>> tables) {
    std::sort(tables.begin(), tables.end());
    const bool cff = std::any_of(tables.begin(), tables.end(), [](const auto& t) { return t.first == "CFF "; });
    const int n = static_cast<int>(tables.size());
    // Finds the largest power of two not above n, for the directory's search fields. 15 tables
    // give power 8 and selector 3, so the fields are 128, 3 and 112.
    int power = 1, selector = 0;
    while (power * 2 <= n) power *= 2, ++selector;
    QByteArray out;
    put32(out, cff ? 0x4F54544F : 0x00010000);
    put16(out, static_cast<quint16>(n));
    put16(out, static_cast<quint16>(power * 16));
    put16(out, static_cast<quint16>(selector));
    put16(out, static_cast<quint16>(n * 16 - power * 16));
    quint32 offset = 12 + 16 * n;
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, checksum(data));
        put32(out, offset);
        put32(out, static_cast<quint32>(data.size()));
        // The directory holds the unpadded length, but the next table starts on a multiple of 4: 5
        // bytes advance the offset by 8. The loop below must pad the same way or the offsets no
        // longer match.
        offset += (static_cast<quint32>(data.size()) + 3) & ~3u;
    }
    for (const auto& t : tables) {
        out += t.second;
        while (out.size() % 4) out.append('\0');
    }
    return out;
}

// Makes the report typeface from the system font; its family name, or
// empty when the system font is not there or not usable. It has one weight.
QString installReportFont() {
    QFont base;
    base.setFamilies({QString::fromLatin1(kSystemFamily)});
    base.setStyleStrategy(QFont::NoFontMerging);
    base.setPixelSize(64);
    const QRawFont raw = QRawFont::fromFont(base, QFontDatabase::Japanese);
    // Qt substitutes another font when the family is not installed, so the name is compared as
    // well.
    if (!raw.isValid() || raw.familyName() != QLatin1String(kSystemFamily)) return QString();

    const std::vector<Mapping> map = dropLookAlikes(readCmap(raw.fontTable("cmap")));
    if (map.empty()) return QString();
    // The outlines and metrics; the report draws its text unshaped, so the
    // layout tables are left out.
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    for (const char* tag :
         {"CFF ", "glyf", "loca", "head", "hhea", "hmtx", "maxp", "OS/2", "post", "cvt ", "fpgm", "prep", "gasp"}) {
        const QByteArray table = raw.fontTable(tag);
        // A font has only some of these tables, depending on its kind of outlines; an absent one
        // comes back empty and gets no directory entry.
        if (!table.isEmpty()) tables.emplace_back(QByteArray(tag), table);
    }
    tables.emplace_back(QByteArray("cmap"), writeCmap(map));
    const QString family = QString::fromLatin1(kReportFamily);
    tables.emplace_back(QByteArray("name"), writeNames(family, QStringLiteral("Regular")));
    const int id = QFontDatabase::addApplicationFontFromData(writeFont(std::move(tables)));
    // The family is looked up by name because callers will ask for it by that name.
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family)) return QString();
    return family;
}

}  // namespace

QStringList reportFontFamilies() {
    // Initialised on the first call only, so that call has to come after the QGuiApplication is
    // created; an earlier one would fix the list without the made typeface.
    static const QStringList families = [] {
        QStringList out;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            const QString made = installReportFont();
            if (!made.isEmpty()) out << made;
        }
        out << QString::fromLatin1(kSystemFamily) << QStringLiteral("Noto Sans JP") << QStringLiteral("IPAGothic")
            << QStringLiteral("sans-serif");
        return out;
    }();
    return families;
}

}  // namespace kit
