#pragma once
// One QApplication for a whole GUI test program; include from exactly one
// source file of the program and instantiate PELMORA_GUI_TEST_ENV there.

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
        }
    }
};

#define PELMORA_GUI_TEST_ENV \
    static ::testing::Environment *const pelmoraGuiTestEnv = \
        ::testing::AddGlobalTestEnvironment(new GuiTestEnv)
