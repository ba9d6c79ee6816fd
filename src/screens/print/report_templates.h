// The print screens' report templates, as the program writes them into the
// data folder when they are missing there.
#pragma once

#include <QString>

namespace screens {

// The text of the template of the given file name ("実戦.wfr", ...); empty
// for a name that is not one of the six.
QString reportTemplateText(const QString& templateName);

// Writes the template into the data folder when no file of its name is there;
// a file already there (the user may have edited it) is never replaced.
// False when it is missing and cannot be written.
bool installReportTemplate(const QString& dataFolder, const QString& templateName);

}  // namespace screens
