// Message boxes and Yes/No questions. Screens ask through prompter(); tests
// install a ScriptedPrompter so no modal dialog ever opens.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>

#include "kit/replaceable.h"

namespace kit {

// The program's title: the main menu's, and every message box's unless a
// question names its own.
QString programTitle();

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message with the text alone and an OK button, under the program's
    // title.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // A Yes/No question under the given window title (the program's title
    // when none is given), without an icon, Yes the default; true for Yes.
    // Only Yes and No answer it: it cannot be cancelled.
    virtual bool askYesNo(QWidget* parent, const QString& text, const QString& title = QString()) = 0;
};

Prompter& prompter();
// Replaces the program's prompter; returns the previous one.
std::unique_ptr<Prompter> setPrompter(std::unique_ptr<Prompter> p);

// Records every text; answers questions from a script (default No).
class ScriptedPrompter : public Prompter {
public:
    void message(QWidget* parent, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& text, const QString& title = QString()) override;

    QStringList messages;
    QStringList questions;
    QStringList questionTitles;
    std::deque<bool> answers;
    bool defaultAnswer = false;
};

// Installs a ScriptedPrompter for the scope of a test.
using ScopedScriptedPrompter = ScopedStandIn<Prompter, ScriptedPrompter, setPrompter>;

}  // namespace kit
