#pragma once
// The instrument classes of the program, one place that lists them all.

// Hands every instrument class to the framework (its add menu, property
// listings, save sets and project reader reach them from there); called once
// at start-up, before the main window is built.
void RegisterInstrumentClasses();
