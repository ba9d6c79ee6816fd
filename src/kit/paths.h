// Where the program keeps its files: `toranpu` (assets) and `FData` (data)
// beside the program.
#pragma once

#include <QString>

namespace kit::paths {

QString programDir();
// Tests point the program folder at a temporary folder.
void setProgramDir(const QString& dir);
QString assetsDir();
// The data folder, created when missing. Empty when it cannot be created.
QString dataDir();
QString dataFile(const QString& fileName);

}  // namespace kit::paths
