// The nameplate's own file (versioned JSON) and the simulator's "key = value" nameplate files.
#pragma once

#include "testobject/nameplate.h"

#include <QByteArray>

namespace testobject {

constexpr int NameplateFileVersion = 1;

// The reasons below are shown to the user as they are, so they are Russian; empty when sound.
QString CheckNameplate(const TNameplate& nameplate);

QByteArray SaveNameplate(const TNameplate& nameplate);
std::optional<TNameplate> LoadNameplate(const QByteArray& bytes, QString& error);

// The simulator's form: one "key = value" a line, '#' comments, kV and kW, a decimal comma allowed.
std::optional<TNameplate> ReadSimulatorNameplate(const QByteArray& bytes, QString& error);

} // namespace testobject
