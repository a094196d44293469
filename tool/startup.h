// Start-up of the tool: single instance, translation by system locale,
// application font and style, the main window and the event loop.
#ifndef KT731N2_STARTUP_H
#define KT731N2_STARTUP_H

#include <QFont>
#include <QString>

class FontWarmup;
class QApplication;

// Name of the single-instance lock file in the temporary folder.
inline constexpr char kInstanceLockName[] = "com.quorvane.rd208.lock";

// Translation resource for a locale name such as "de_DE" (exact match only;
// every name without a row of its own gets English).
QString translationFileForLocaleName(const QString &localeName);
// The same for the current system locale, read afresh at each call.
QString translationFileForLocale();

// The application font's family for `localeName`.
QString applicationFontFamilyFor(const QString &localeName);
// `base` with the family for `localeName` and a point size of 864 / dpiX.
QFont applicationFontFor(const QFont &base, const QString &localeName, int logicalDpiX);

// Everything after the application object is made; returns the exit code
// (1 when another instance runs). `fonts` is waited for before the first font
// is resolved, and finished before this returns.
int runTool(QApplication &app, FontWarmup &fonts);

#endif  // KT731N2_STARTUP_H
