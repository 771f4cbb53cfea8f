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

// The Windows program is built for the GUI and has no console of its own: run from a console, its
// commands write there, unless their output was already redirected. Elsewhere nothing to do.
void UseParentConsole();

} // namespace Platform
