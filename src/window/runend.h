#pragma once

#include <QString>

class QWidget;

namespace window {

// At the end of a test run: shows the run's error over `parent`, if there was one. True when the
// run's results stay: no error, and the run was ended to keep them.
bool KeepRunResults(QString error, bool keep, QWidget* parent);

} // namespace window
