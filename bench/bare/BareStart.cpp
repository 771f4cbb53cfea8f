// The least a command that measures text can cost to start: the application object of Qt's GUI
// module, its font database, one text measured. Timed by CommandBench next to `marvuta check`.
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QFontMetricsF metrics(QFont(QStringLiteral("Times New Roman"), 12));
    return metrics.horizontalAdvance(QStringLiteral("Шевченко Тарас Григорович")) > 0 ? 0 : 1;
}
