// The typeface of printed reports.
//
// A PDF viewer finds a printed character from the font's own table of
// characters: the first character drawn by a shape is taken for it. The
// Japanese system font draws 日 and its radical ⽇ (and ・ and ‧) with one
// shape, and the radical comes first, so a PDF printed with it gives back
// radicals where the page shows ideographs. The report typeface is that
// same font with the radicals' (and other look-alikes') entries left out of
// its character table: what the page shows is what a search finds.
#pragma once

#include <QStringList>

namespace kit {

// The families to ask for in report fonts, best first: the report typeface
// when it could be made, then the system's Japanese fonts.
QStringList reportFontFamilies();

}  // namespace kit
