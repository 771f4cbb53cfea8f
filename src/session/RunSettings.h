#pragma once

#include "layout/Layout.h"
#include "session/StoredSettings.h"

#include <QString>

#include <optional>
#include <vector>

// What a run is told on its command line (or, for the window, nothing): each override holds for
// this run only and is never written back.
struct RunOverrides {
    QString sharedPath; // a plain INI file of store keys, taken over the store's
    QString layoutPath; // a layout file instead of the stored one
    bool oldBlank = false;
};

// Something the user must hear about how the run's settings were settled.
struct RunNotice {
    enum class Kind {
        StoreDamaged,     // the store did not open; kept aside, defaults in use
        StoreUnreadable,  // the system refused the store; defaults in use, the file stays
        LayoutMissing,    // the stored layout file is gone; the default layout in use
        LayoutUnreadable, // the stored layout file is there but does not read; the default in use
        LayoutBadValues,  // the layout file read, some of its values as their defaults
    };
    Kind kind;
    QString text;
    bool operator==(const RunNotice&) const = default;
};

// The settings a run works with: the store, then `--shared`, `--old-blank` and the layout.
struct RunSettings {
    StoredSettings settings; // LastFileName stays the stored one even when it no longer reads
    Layout layout;
    bool layoutFromFile = false; // false: the default layout
    std::vector<RunNotice> notices;

    // The file the layout in use belongs to: the stored one, also when it is gone (the next save
    // makes it again), but none when it is there and did not read, so that neither the caption
    // names it nor a save replaces it with the default layout.
    QString layoutPath() const;
    // The store was damaged or unreadable, now or at an earlier run with nothing written since:
    // the school's data and the printer correction are defaults the user never chose. Nothing goes
    // onto blanks until the user confirms them or imports settings.
    bool storeLost = false;
};

// Settles a run. The window (no overrides), `check` and `print` all come here, so they read the
// same settings and say the same things. nullopt with `error` when an override cannot be used: a
// `--shared` file that does not read or holds a bad value, a `--layout` file that is missing or
// does not read. A damaged store or a stale stored layout are no error: they are notices.
std::optional<RunSettings> LoadRunSettings(const RunOverrides& overrides, QString* error);

namespace RunTexts {
// `print --printer` refused while the store is lost, with how to go on.
QString StoreLostRefusal();
// The same as a warning, for a PDF, and the window's question before the first blank.
QString StoreLostWarning();
// `journalYear` says which journal the faces go to.
QString StoreLostQuestion(const QString& journalYear);
QString LayoutMissing(const QString& path);
QString LayoutUnreadable(const QString& reason);
QString LayoutNotFound(const QString& path);
} // namespace RunTexts
