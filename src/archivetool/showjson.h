// What `m712-archive show` prints: a transformer's history or one test, as JSON whose form is
// kept from one version to the next ("format" and "version" name it; see man m712-archive).
#pragma once

#include "archive/records.h"

#include <QByteArray>

#include <vector>

namespace archivetool {

QByteArray HistoryJson(const archive::TTransformer& transformer,
                       const std::vector<archive::THistoryEntry>& tests);
QByteArray TestJson(const archive::TTest& test);

} // namespace archivetool
