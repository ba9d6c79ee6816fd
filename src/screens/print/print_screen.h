// The print screens ("印刷"): one report of a results file of the data
// folder as a paged preview, and a page range printed from it. Six screens
// share this class, each with its template and sizes.
#pragma once

#include <QString>

#include "kit/screen.h"

class QLineEdit;
class QPushButton;

namespace kit {
class ReportControl;
}

namespace screens {

struct PrintScreenConfig {
    const char* name;          // screen name
    const char* templateName;  // report template in the data folder
    int width, height;         // window, twips
    int reportWidth, reportHeight;  // report control, twips
    int buttonHeight;          // "印刷", twips
};

// The six print screens, by screen name.
const PrintScreenConfig* printScreenConfig(const QString& name);
QStringList printScreenNames();

class PrintScreen : public kit::Screen {
    Q_OBJECT
public:
    explicit PrintScreen(const PrintScreenConfig& config, QWidget* parent = nullptr);

    // Load: puts the template into the data folder when it is missing, then
    // opens it in the report control, under the hourglass.
    void onLoad() override;
    // Unload: closes the report, stopping a print that runs.
    void onUnload() override;

    kit::ReportControl* report() const { return report_; }
    QString templateName() const;

private:
    void printPageRange();

    const PrintScreenConfig& config_;
    QLineEdit* first_ = nullptr;
    QLineEdit* last_ = nullptr;
    QPushButton* print_ = nullptr;
    kit::ReportControl* report_ = nullptr;
};

}  // namespace screens
