#pragma once

#include <QString>
#include <QStringList>

class Layout;

// Layout files (.blf): INI texts with one section per layout line (X, Y, L) and a NonLinesData
// section with the page size and the Y of the four "last" lines.
namespace LayoutFile {

// Larger files are not layout files; reading them would only waste memory.
constexpr qint64 MaxBytes = 1024 * 1024;

// The notice for values of a file that did not read, each as "[SeriaLine] Y=abc".
QString BadValuesNotice(const QString& fileName, const QStringList& badValues);

} // namespace LayoutFile

// Reads a layout file into `layout` and applies it, so the link rule and CenterXmm hold. Every
// value that is missing or does not parse takes its default; one that is there and does not parse
// (or lies off any paper) is named in `badValues` as "[SeriaLine] Y=abc". An empty name or a file
// that does not exist gives the default layout, and so does a file that cannot be read as text (too
// big, binary, unreadable), in which case the result is false and `error` says why. Decimals are
// read with either "." or "," as separator.
bool LoadSettings(const QString& fileName, Layout& layout, QString* error = nullptr,
                  QStringList* badValues = nullptr);

// Applies the layout fields to the lines, then writes every key of the format into the file,
// keeping the file's other sections and keys. Decimals carry the locale's separator. The write is
// atomic: on failure the old file stays whole, the result is false and `error` is
// "Unable to write to <fileName>" and, on a line of its own, the reason in the user's words.
bool SaveSettings(const QString& fileName, Layout& layout, QString* error = nullptr);
