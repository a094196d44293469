#include "tool_setting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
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

// The bytes of `path` when it is a regular file of at most `maxBytes`;
// nothing for a missing or unreadable path, a folder, a FIFO, a device or a
// larger file.
std::optional<QByteArray> readBoundedRegularFile(const QString &path, qint64 maxBytes) {
  // O_NONBLOCK: a FIFO without writer, or a device, must not hold us in open.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) return std::nullopt;
  // One byte past the size fstat gave shows a file that grew meanwhile; it is
  // read on to the bound and no further.
  QByteArray bytes = file.read(static_cast<qint64>(status.st_size) + 1);
  if (bytes.size() > status.st_size) bytes += file.read(maxBytes + 1 - bytes.size());
  // A file that shrank while it was read is being rewritten: no half of it.
  if (bytes.size() < status.st_size || bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
    return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<ToolSetting> readToolSetting(const QString &path) {
  const std::optional<QByteArray> bytes = readBoundedRegularFile(path, kToolSettingMaxBytes);
  if (!bytes) return std::nullopt;
  // QSettings reads INI text only from a path: it parses a private copy of
  // the checked bytes, never the package's path a second time.
  QTemporaryFile copy;
  if (!copy.open() || copy.write(*bytes) != bytes->size() || !copy.flush()) return std::nullopt;
  QSettings settings(copy.fileName(), QSettings::IniFormat);
  const QString group = nameAnyCase(settings.childGroups(), QStringLiteral("KT900"));
  settings.beginGroup(group.isEmpty() ? QStringLiteral("KT900") : group);
  ToolSetting setting;
  setting.fwVersion = textAnyCase(settings, QStringLiteral("FW_VERSION"));
  setting.fwFileName = textAnyCase(settings, QStringLiteral("FW_FileName"));
  return setting;
}
