/*
 * Each test gets a fresh 800 by 621 run sheet with its first sheet and refresh list; TearDown
 * deletes every sheet and resets the static state of TPMElement.
 */
#pragma once
// A run sheet with its first sheet, so instruments have somewhere to live.

#include "uPMControls.h"
#include "uSheet.h"

#include <gtest/gtest.h>
#include <memory>

class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSheet = std::make_unique<QWidget>();
        RunSheet->resize(800, 621);
        TSheet::CreateFirstSheet(RunSheet.get());
        TPMElement::CreateRefreshList();
    }
    void TearDown() override
    {
        // The loop ends only because deleting a sheet takes it out of SheetList.
        while (!SheetList.empty())
            delete SheetList.back();
        ActiveSheet = nullptr;
        RunSheet.reset();
        TPMElement::RefreshList.clear();
        TPMElement::CompileState = false;
        TPMElement::CompileStateShown = false;
        TPMElement::IsEditMode = nullptr;
    }
    QWidget *Surface() const { return ActiveSheet->Surface(); }

    std::unique_ptr<QWidget> RunSheet;
};
