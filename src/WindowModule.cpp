#include "app/WidgetSide.h"

#include <QtGlobal>

// The module's one entry, found by name by the executable's loader (main.cpp).
extern "C" Q_DECL_EXPORT int MarvutaWindowMain(int argc, char** argv) {
    return RunWidgetSide(argc, argv);
}
