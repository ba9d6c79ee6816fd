// What the program sets up once its application object exists.
#pragma once

namespace kit {

// Installs Qt's own Japanese texts (the standard buttons はい/いいえ, the
// dialogs) from the system's Qt translations; once, for the application's
// lifetime. False when they are not installed: Qt's English texts remain.
bool installQtJapanese();

}  // namespace kit
