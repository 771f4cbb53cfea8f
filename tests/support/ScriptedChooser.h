#pragma once

#include "print/PrinterChooser.h"

// The printer dialog as a test scripts it: counts how often it was shown and answers as told.
struct ScriptedChooser : PrinterChooser {
    bool answer = false;
    int asked = 0;
    bool choose(QWidget*, QPrinter&) override {
        ++asked;
        return answer;
    }
};
