#pragma once

#include "app/MainWindow.h"
#include "support/FakePrompts.h"

#include <QCoreApplication>
#include <QSize>
#include <QTest>

// The main window with scripted prompts, shown at a size and past its deferred start-up.
struct ShownWindow {
    FakePrompts prompts;
    TMainF window{prompts};
    explicit ShownWindow(QSize size = {1400, 900}) {
        window.resize(size);
        window.show();
        window.activateWindow();
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
};

inline const QString kNinthSample = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx");
inline const QString kEleventhSample = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx");
