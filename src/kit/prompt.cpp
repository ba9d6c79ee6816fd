/*
 * Shows messages and Yes/No questions as modal boxes, or records and answers them from a script
 * without opening a window. Callers go through one shared slot, so a replaced prompter serves from
 * the next prompter() call on. The answer is a plain bool with no value for "cancelled", which is
 * why the question box blocks the ways of backing out.
 */
#include "kit/prompt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace kit {

QString programTitle() { return QStringLiteral("Velmora 9/6"); }

namespace {

// A Yes/No question without an icon that only its two buttons (or their
// keys) answer: Escape and the window's close button do nothing, so backing
// out never counts as either answer.
class AnswerOnlyBox : public QMessageBox {
public:
    AnswerOnlyBox(const QString& title, const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent) {
        setDefaultButton(QMessageBox::Yes);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Left to QMessageBox, Escape would press No, the box's only button with a rejecting role.
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // No button is clicked yet, so this is an attempt to close the box without an answer, and
        // it stays open.
        if (!clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

class BoxPrompter : public Prompter {
public:
    void message(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, parent);
        box.exec();
    }
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override {
        AnswerOnlyBox box(title.isEmpty() ? programTitle() : title, text, parent);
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
    // Recorded as passed: empty when the caller left the title to the default.
    questionTitles << title;
    // Answers are used up in order; once none is left, each further question gets defaultAnswer.
    if (answers.empty()) return defaultAnswer;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

}  // namespace kit
