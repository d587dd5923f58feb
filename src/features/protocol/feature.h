#pragma once

#include "protocolmaker.h"
#include "window/feature.h"

namespace features::protocol {

inline const QString Caption = QStringLiteral("Протокол испытаний");

// The side menu's test protocol of the program's current results, for the nameplate in use.
class TProtocolFeature final : public window::IFeature
{
public:
    // `otherFile`: the other program's data file the form offers.
    TProtocolFeature(QWidget* window, const nameplate::TNameplateKeeper& keeper, TProtocolBuilder builder,
                     window::TDataFileKind otherFile);

    TProtocolMaker& Maker() { return FMaker; }

    std::vector<window::TFeatureEntry> Entries() override;

private:
    TProtocolMaker FMaker;
};

} // namespace features::protocol
