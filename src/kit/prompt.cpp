#include "kit/prompt.h"

#include <QMessageBox>

namespace kit {

QString programTitle() { return QStringLiteral("Velmora 9/6"); }

namespace {

class BoxPrompter : public Prompter {
public:
    void message(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, parent);
        box.exec();
    }
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::Question, title.isEmpty() ? programTitle() : title, text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        return box.exec() == QMessageBox::Yes;
    }
};

Replaceable<Prompter>& slot() {
    static Replaceable<Prompter> s([] { return std::make_unique<BoxPrompter>(); });
    return s;
}

}  // namespace

Prompter& prompter() { return slot().get(); }
std::unique_ptr<Prompter> setPrompter(std::unique_ptr<Prompter> p) { return slot().replace(std::move(p)); }

void ScriptedPrompter::message(QWidget*, const QString& text) { messages << text; }

bool ScriptedPrompter::askYesNo(QWidget*, const QString& text, const QString& title) {
    questions << text;
    questionTitles << title;
    if (answers.empty()) return defaultAnswer;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

}  // namespace kit
