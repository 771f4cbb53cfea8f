#include "data/BoundedNotes.h"

QStringList BoundedNotes::lines() const {
    QStringList all = shown_;
    if (more_ > 0)
        all << QStringLiteral("… та ще %1").arg(more_);
    return all;
}

QString BoundedNotes::Cut(const QString& text) {
    return text.size() <= kNameChars ? text : text.left(kNameChars) + QStringLiteral("…");
}
