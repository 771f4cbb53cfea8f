#pragma once

// The part of the program that needs Qt Widgets and Qt's print module: the window and the commands
// that print. The program's own executable reaches it through a module it loads only then
// (WindowModule.h), so the other commands start without those libraries.
using WidgetSide = int (*)(int argc, char** argv);

// The program's entry: the window, or a subcommand that needs no display.
int RunMarvuta(int argc, char** argv, WidgetSide widgetSide);
