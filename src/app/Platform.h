#pragma once

// The few questions whose answer differs between the systems the program runs on. Everything
// system-specific outside the print layer's spooler and the store's folders stays here.
namespace Platform {

// Whether a window can be shown: X11 and Wayland desktops can lack a display; Windows and macOS
// always have one.
bool HasDisplay();

// Whether the standard error stream is a terminal, so progress may rewrite its line.
bool StderrIsTerminal();

} // namespace Platform
