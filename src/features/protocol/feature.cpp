/*
 * Exposes a protocol maker as one side-menu entry: the constructor hands the maker its builder and
 * other file kind, and the entry calls MakeProtocol.
 */
#include "feature.h"

namespace features::protocol {

TProtocolFeature::TProtocolFeature(QWidget* window, const nameplate::TNameplateKeeper& keeper,
                                   TProtocolBuilder builder, window::TDataFileKind otherFile)
    : FMaker(window, keeper)
{
    FMaker.SetBuilder(std::move(builder), otherFile);
}

std::vector<window::TFeatureEntry> TProtocolFeature::Entries()
{
    return {{"AProtocol", Caption, [this] { FMaker.MakeProtocol(); }}};
}

} // namespace features::protocol
