#pragma once

#include <QString>

namespace Captions {

// The file name without folder and extension: what the captions show of a path.
QString BareName(const QString& path);

// "Марвута 2023 11.1 - "SHEET" - Налаштування макету: "LAYOUT""; the sheet part only after an import.
QString MainWindow(const QString& layoutFile, const QString& workbookPath);

// "Налаштування макету бланка Додатку: "LAYOUT"".
QString LayoutDialog(const QString& layoutFile);

} // namespace Captions
