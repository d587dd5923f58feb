#include "menufeatures.h"

#include <initializer_list>

namespace features {

TMenuFeatures::TMenuFeatures(window::TMainWindow& window, TProgramParts parts)
    : Nameplate(&window, std::move(parts.Judge), parts.ReadsResistances),
      Protocol(&window, Nameplate.Keeper(), parts.Protocol, parts.OtherFile),
      Archive(&window, Nameplate.Keeper(), std::move(parts.Protocol), parts.Own),
      Help(&window, std::move(parts.Help))
{
    Protocol.Maker().WhenMade(
        [this](const instruments::TInstrumentData& data, const QDateTime& time,
               const protocol::TProtocolFields& fields) { Archive.StoreProtocol(data, time, fields); });
    for (window::IFeature* feature :
         std::initializer_list<window::IFeature*>{&Nameplate, &Protocol, &Archive, &Help})
        window.AddFeature(*feature);
}

} // namespace features
