// The package's ToolSetting.ini as the tool reads it: the [KT900] group's
// FW_VERSION and FW_FileName.
//
// A package copied by hand may hold a FIFO, a folder, a link to a device or a
// huge file where ToolSetting.ini belongs. The file is opened without
// blocking and checked on that same descriptor (a regular file of at most
// kToolSettingMaxBytes) before it is read, so none of them holds up the
// tool's start or is read whole; each reads as a missing file.
#ifndef KT731N2_TOOL_SETTING_H
#define KT731N2_TOOL_SETTING_H

#include <QString>
#include <QtGlobal>
#include <optional>

#include "platform/package_file.h"

inline constexpr qint64 kToolSettingMaxBytes = static_cast<qint64>(platform::kToolSettingBounds.max);

struct ToolSetting {
  QString fwVersion;   // empty when the key is absent
  QString fwFileName;  // empty when the key is absent
};

// Reads ToolSetting.ini at `path`. The group and the keys are matched without
// regard to letter case, as the library reads them; the exact spelling wins
// where several match. Nothing when the file reads as missing (see above).
std::optional<ToolSetting> readToolSetting(const QString &path);

#endif  // KT731N2_TOOL_SETTING_H
