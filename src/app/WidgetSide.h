#pragma once

// The window, or `print` and `calibrate`, with the application object they need; called by
// RunMarvuta once it has prepared the streams and, for a command, the platform.
int RunWidgetSide(int argc, char** argv);
