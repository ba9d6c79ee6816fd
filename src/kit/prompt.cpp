#include "kit/prompt.h"

#include <QMessageBox>

namespace kit {
namespace {

class BoxPrompter : public Prompter {
public:
    void message(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
        box.exec();
    }
    bool askYesNo(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No, parent);
        return box.exec() == QMessageBox::Yes;
    }
};

std::unique_ptr<Prompter>& current() {
    static std::unique_ptr<Prompter> p = std::make_unique<BoxPrompter>();
    return p;
}

}  // namespace

Prompter& prompter() { return *current(); }

std::unique_ptr<Prompter> setPrompter(std::unique_ptr<Prompter> p) {
    std::swap(current(), p);
    return p;
}

void ScriptedPrompter::message(QWidget*, const QString& text) { messages << text; }

bool ScriptedPrompter::askYesNo(QWidget*, const QString& text) {
    questions << text;
    if (answers.empty()) return defaultAnswer;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

ScopedScriptedPrompter::ScopedScriptedPrompter() {
    auto p = std::make_unique<ScriptedPrompter>();
    current_ = p.get();
    previous_ = setPrompter(std::move(p));
}

ScopedScriptedPrompter::~ScopedScriptedPrompter() { setPrompter(std::move(previous_)); }

}  // namespace kit
