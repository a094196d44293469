// Start-up of the tool: single instance, translation by system locale,
// application font, the main window and the event loop.
#ifndef KT731N2_STARTUP_H
#define KT731N2_STARTUP_H

#include <QFont>
#include <QString>

class QApplication;

// Name of the single-instance lock file in the temporary folder.
inline constexpr char kInstanceLockName[] = "com.quorvane.rd208.lock";

// Translation resource for a locale name such as "de_DE" (exact match only;
// every name without a row of its own gets English).
QString translationFileForLocaleName(const QString &localeName);
// The same for the current system locale, read afresh at each call.
QString translationFileForLocale();

// `base` with the family for `localeName` (the Traditional-Chinese UI family
// for zh_TW, else Arial) and a point size of 864 / dpiX.
QFont applicationFontFor(const QFont &base, const QString &localeName, int logicalDpiX);

// Everything after the application object is made; returns the exit code
// (1 when another instance runs).
int runTool(QApplication &app);

#endif  // KT731N2_STARTUP_H
