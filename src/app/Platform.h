#pragma once

#include <QString>

// The few questions whose answer differs between the systems the program runs on. Everything
// system-specific outside the print layer's spooler and the store's folders stays here.
namespace Platform {

// Whether a window can be shown: X11 and Wayland desktops can lack a display; Windows and macOS
// always have one.
bool HasDisplay();

// Whether the standard error stream is a terminal, so progress may rewrite its line.
bool StderrIsTerminal();

// Argument `index` of the command line as typed. Windows hands `argv` over in its ANSI code page,
// which cannot hold every file name; its wide command line can.
QString Argument(int argc, char** argv, int index);

// Commands write the same bytes on every system. On Windows lines end in LF as on Linux (the text
// mode of the C runtime would make them CR LF), and the program, built for the GUI and without a
// console of its own, writes to the console it was started from unless its output is redirected.
void PrepareStandardStreams();

// The folder of the running program's executable, found without an application object.
QString ProgramFolder();

} // namespace Platform
