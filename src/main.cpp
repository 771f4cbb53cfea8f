#include "app/Cli.h"

int main(int argc, char** argv) {
    return RunMarvuta(argc, argv);
}
