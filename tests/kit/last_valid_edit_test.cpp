// A text box whose finished edits must pass a check.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/last_valid_edit.h"

namespace {

// Digits only, as a stand-in check.
bool digits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

void typeOver(QLineEdit& box, const QString& text) {
    box.selectAll();
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
}

TEST(LastValidEdit, RefusedEditsShowTheLastValidTextAgain) {
    QLineEdit box(QStringLiteral("12"));
    QStringList accepted;
    auto* edit = new kit::LastValidEdit(&box, digits, [&](const QString& t) { accepted << t; });
    EXPECT_EQ(kit::LastValidEdit::of(&box), edit);

    typeOver(box, "34");
    EXPECT_EQ(box.text(), "34");
    typeOver(box, "3x");
    EXPECT_EQ(box.text(), "34");
    typeOver(box, "34");  // no change: nothing to accept
    EXPECT_EQ(accepted, QStringList({"34"}));

    // The program's writes become the last valid text, without `accepted`.
    edit->write(QStringLiteral("56"));
    typeOver(box, "");
    EXPECT_EQ(box.text(), "56");
    box.setText(QStringLiteral("78"));
    typeOver(box, "-1");
    EXPECT_EQ(box.text(), "78");
    EXPECT_EQ(edit->lastValid(), "78");
    EXPECT_EQ(accepted, QStringList({"34"}));

    // Keystrokes alone are not read.
    box.selectAll();
    QTest::keyClicks(&box, "9");
    EXPECT_EQ(edit->lastValid(), "78");
    EXPECT_TRUE(edit->finish());
    EXPECT_EQ(accepted, QStringList({"34", "9"}));

    QLineEdit plain;
    EXPECT_EQ(kit::LastValidEdit::of(&plain), nullptr);
}

}  // namespace
