#pragma once
// One QApplication for a whole GUI test program; include from exactly one
// source file of the program and instantiate PELMORA_GUI_TEST_ENV there. Its
// font is of the family start-up gives the whole program, at the platform's
// size: the widgets take that family as they do in the program, and not the one
// the machine's font set-up prefers, which changes with the fonts installed.

#include <QApplication>
#include <gtest/gtest.h>

class GuiTestEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "pelmora-test";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
            QFont font = QApplication::font();
            font.setFamily(QStringLiteral("DejaVu Sans"));
            QApplication::setFont(font);
        }
    }
};

#define PELMORA_GUI_TEST_ENV \
    static ::testing::Environment *const pelmoraGuiTestEnv = \
        ::testing::AddGlobalTestEnvironment(new GuiTestEnv)
