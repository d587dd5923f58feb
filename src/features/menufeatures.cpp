/*
 * Builds a program's four menu features and wires the protocol maker and the nameplate keeper to
 * compare against the archive. It also has the archive store each protocol the maker makes, then
 * adds the features to the window in menu order.
 */
#include "menufeatures.h"

#include <initializer_list>

namespace features {

// Members start in declaration order, so the keeper exists before Protocol and Archive take it,
// and Protocol copies parts.Protocol before Archive moves it out.
TMenuFeatures::TMenuFeatures(window::TMainWindow& window, TProgramParts parts)
    : Nameplate(&window, std::move(parts.Judge), parts.ReadsResistances),
      Protocol(&window, Nameplate.Keeper(), parts.Protocol, parts.OtherFile),
      Archive(&window, Nameplate.Keeper(), std::move(parts.Protocol), parts.Own),
      Help(&window, std::move(parts.Help))
{
    Protocol.Maker().WhenMade(
        [this](const instruments::TInstrumentData& data, const QDateTime& time,
               const protocol::TProtocolFields& fields) { Archive.StoreProtocol(data, time, fields); });
    // The view and the protocol compare with the earlier tests the archive keeps; neither knows it.
    Nameplate.Keeper().SetCompare(
        [this](const testobject::TNameplate& nameplate, const std::optional<testobject::TResistanceGrid>& resistances) {
            return Archive.CompareCurrent(nameplate, resistances);
        });
    Protocol.Maker().SetCompare([this](const instruments::TInstrumentData& data, const testobject::TNameplate& nameplate) {
        return Archive.CompareProtocol(data, nameplate);
    });
    for (window::IFeature* feature :
         std::initializer_list<window::IFeature*>{&Nameplate, &Protocol, &Archive, &Help})
        window.AddFeature(*feature);
}

} // namespace features
