#pragma once

#include <QString>

namespace archive {

// The user's one archive, shared by both programs: the variable M712_ARCHIVE when set, else
// "m712/archive.sqlite" in the user's data folder (~/.local/share on Linux, %LOCALAPPDATA% on
// Windows).
QString DefaultArchivePath();

} // namespace archive
