#pragma once

#include <QCoreApplication>

namespace sim {

// Ends the event loop on SIGINT or SIGTERM, so a demo stopped with Ctrl+C closes its socket cleanly.
void QuitOnTermination(QCoreApplication& app);

} // namespace sim
