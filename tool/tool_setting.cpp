#include "tool_setting.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

namespace {

// `name` among `names` without regard to letter case; the exact spelling
// wins where several match. Empty when none matches.
QString nameAnyCase(const QStringList &names, const QString &name) {
  if (names.contains(name)) return name;
  for (const QString &candidate : names) {
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
  }
  return QString();
}

// The text of key `name` in the current group, matched as above; empty when
// the group has no such key.
QString textAnyCase(const QSettings &settings, const QString &name) {
  const QString key = nameAnyCase(settings.childKeys(), name);
  return key.isEmpty() ? QString() : settings.value(key).toString();
}

}  // namespace

std::optional<ToolSetting> readToolSetting(const QString &path) {
  // The library's own reader: opened without blocking, checked on the open
  // descriptor, then read from it.
  const platform::PackageFile file =
      platform::ReadPackageFile(QFile::encodeName(path).toStdString(), platform::kToolSettingBounds);
  if (!file.ok()) return std::nullopt;
  // QSettings reads INI text only from a path: it parses a private copy of
  // the checked bytes, never the package's path a second time.
  const auto size = static_cast<qint64>(file.bytes.size());
  QTemporaryFile copy;
  if (!copy.open() || copy.write(reinterpret_cast<const char *>(file.bytes.data()), size) != size || !copy.flush())
    return std::nullopt;
  QSettings settings(copy.fileName(), QSettings::IniFormat);
  const QString group = nameAnyCase(settings.childGroups(), QStringLiteral("KT900"));
  settings.beginGroup(group.isEmpty() ? QStringLiteral("KT900") : group);
  ToolSetting setting;
  setting.fwVersion = textAnyCase(settings, QStringLiteral("FW_VERSION"));
  setting.fwFileName = textAnyCase(settings, QStringLiteral("FW_FileName"));
  return setting;
}
