#include "screens/print/print_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cards/numfmt.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/report_control.h"
#include "screens/print/report_templates.h"

namespace screens {

namespace {

const PrintScreenConfig kScreens[] = {
    {"insatu", "実戦.wfr", 10545, 7950, 10365, 7290, 315},
    {"insatuKihon", "SenrykuKihon.wfr", 12885, 7950, 12630, 7290, 390},
    {"insatuGendo", "Gendo.wfr", 12885, 7950, 12630, 7290, 390},
    {"insatuKitaiti", "Kitaiti001W.wfr", 12885, 7950, 12630, 7290, 390},
    {"insatuSenryaku", "Senryku001W.wfr", 12885, 7950, 12630, 7290, 390},
    {"insatuSoui", "Soui.wfr", 10710, 7950, 10290, 7290, 390},
};

// A page box's text as a page number: a whole number of at least 1.
std::optional<int> pageNumber(const QString& text) {
    // Digits typed in full width count as the half-width ones.
    const QString t = QString::fromStdString(vp::halfWidthDigits(text.toStdString())).trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

}  // namespace

const PrintScreenConfig* printScreenConfig(const QString& name) {
    for (const PrintScreenConfig& c : kScreens)
        if (name == QString::fromUtf8(c.name)) return &c;
    return nullptr;
}

QStringList printScreenNames() {
    QStringList names;
    for (const PrintScreenConfig& c : kScreens) names << QString::fromUtf8(c.name);
    return names;
}

PrintScreen::PrintScreen(const PrintScreenConfig& config, QWidget* parent)
    : kit::Screen(QString::fromUtf8(config.name), QStringLiteral("印刷"), parent), config_(config) {
    setFixedSize(kit::twips(config.width), kit::twips(config.height));

    first_ = new QLineEdit(QStringLiteral("1"), this);
    first_->setObjectName(QStringLiteral("Text1"));
    first_->setAlignment(Qt::AlignRight);
    kit::placeTwips(first_, 735, 30, 495, 285);
    kit::makeControl<QLabel>(this, QStringLiteral("ﾍﾟｰｼﾞから"), QStringLiteral("Label1"), QRect(1305, 90, 810, 270));
    last_ = new QLineEdit(QStringLiteral("1"), this);
    last_->setObjectName(QStringLiteral("Text2"));
    last_->setAlignment(Qt::AlignRight);
    kit::placeTwips(last_, 2100, 45, 495, 270);
    // A page typed in full width is shown as the half-width number it counts
    // as, then fitted like every finished box.
    for (QLineEdit* box : {first_, last_}) {
        connect(box, &QLineEdit::editingFinished, this, [box] {
            if (const std::optional<int> page = pageNumber(box->text());
                page && box->text() != QString::number(*page))
                box->setText(QString::number(*page));
            kit::refitBox(box);
        });
        kit::fitBox(box);
    }
    kit::makeControl<QLabel>(this, QStringLiteral("ﾍﾟｰｼﾞを印刷します"), QStringLiteral("Label2"),
                             QRect(2625, 105, 1800, 270));
    print_ = kit::makeControl<QPushButton>(this, QStringLiteral("印刷"), QStringLiteral("Command1"),
                                           QRect(8595, 60, 1515, config.buttonHeight));
    connect(print_, &QPushButton::clicked, this, &PrintScreen::printPageRange);

    report_ = new kit::ReportControl(this);
    connect(report_, &kit::ReportControl::printFinished, this, [this](const kit::PrintResult& result) {
        print_->setEnabled(true);
        if (!result.message.isEmpty()) kit::prompter().message(this, result.message);
    });
    report_->setObjectName(QStringLiteral("Wfrpc1"));
    kit::placeTwips(report_, 90, 525, config.reportWidth, config.reportHeight);
}

QString PrintScreen::templateName() const { return QString::fromUtf8(config_.templateName); }

void PrintScreen::onLoad() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report_->close();
    const QString folder = kit::paths::dataDir();  // made when missing; empty when it cannot be
    if (!folder.isEmpty()) installReportTemplate(folder, templateName());
    report_->setDefaultPath(folder);
    report_->setZoom(-1);
    report_->open(templateName());
    QApplication::restoreOverrideCursor();
}

void PrintScreen::onUnload() { report_->close(); }

void PrintScreen::printPageRange() {
    // A box that holds no page number counts as page 0, which the report
    // control refuses with its message.
    const int first = pageNumber(first_->text()).value_or(0);
    const int last = pageNumber(last_->text()).value_or(0);
    // The pages print between events; the button waits for the print's end.
    print_->setEnabled(false);
    if (!report_->printOut(QString(), first, last)) print_->setEnabled(!report_->isPrinting());
}

}  // namespace screens
