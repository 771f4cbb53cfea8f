#pragma once

#include "app/MainWindow.h"
#include "app/PreviewView.h"
#include "layout/LayoutDocument.h"
#include "session/SessionModel.h"
#include "support/FakePrompts.h"

#include <QCoreApplication>
#include <QSize>
#include <QTest>

// The main window with scripted prompts; `show` brings it up at a size and past its deferred
// start-up.
struct WindowFixture {
    FakePrompts prompts;
    TMainF window;

    explicit WindowFixture(TMainF::Setup setup = {}) : window(prompts, nullptr, setup) {}
    void show(QSize size = {1400, 900}) {
        window.resize(size);
        window.show();
        window.activateWindow();
        QTest::qWait(0);
        QCoreApplication::processEvents(); // the deferred start-up is a queued call
    }
};

// The same, shown at once.
struct ShownWindow : WindowFixture {
    explicit ShownWindow(QSize size = {1400, 900}, TMainF::Setup setup = {}) : WindowFixture(setup) {
        show(size);
    }
};

inline const QString kNinthSample = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx");
inline const QString kEleventhSample = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx");
