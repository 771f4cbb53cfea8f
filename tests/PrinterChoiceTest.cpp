#include "print/PrinterChoice.h"

#include <gtest/gtest.h>

// With no default queue the toolkit's first queue is only a guess: a job onto it has the user choose
// first, and once chosen, any printer stays chosen.
TEST(PrinterChoice, AGuessedQueueIsChosenFirst) {
    struct Case {
        const char* name;
        bool native;
        const char* systemDefault;
        bool mustChoose;
    };
    const Case cases[] = {
        {"a5ok", true, "a5ok", false},  // the system's default
        {"a5ok", true, "other", false}, // set by name, not guessed
        {"a5ok", true, "", true},       // the toolkit's first queue
        {"", false, "", false},         // a file, or no printer at all: the job says so itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.systemDefault);
        PrinterChoice choice;
        choice.made(QString::fromUtf8(c.name), c.native, QString::fromUtf8(c.systemDefault));
        EXPECT_EQ(choice.mustChoose(QString::fromUtf8(c.name)), c.mustChoose);
        EXPECT_FALSE(choice.mustChoose(QStringLiteral("another")));
        choice.chosen();
        EXPECT_FALSE(choice.mustChoose(QString::fromUtf8(c.name)));
    }
}

TEST(PrinterChoice, TheCurrentPrinterIsShown) {
    PrinterChoice choice;
    choice.made(QStringLiteral("first"), true, {});
    EXPECT_EQ(choice.shown(QStringLiteral("first"), {}), QStringLiteral("Принтер\nне вибрано"));
    EXPECT_EQ(choice.shown(QStringLiteral("a5ok"), {}), QStringLiteral("Принтер:\n«a5ok»"));
    EXPECT_EQ(choice.shown({}, {}), QStringLiteral("Принтер\nне вибрано"));
    EXPECT_EQ(choice.shown({}, QStringLiteral("/tmp/x/page.pdf")),
              QStringLiteral("Принтер:\nфайл «page.pdf»"));
}
