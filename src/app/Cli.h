#pragma once

// The program's entry: the window, or a subcommand that needs no display.
int RunMarvuta(int argc, char** argv);
