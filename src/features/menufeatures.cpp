#include "menufeatures.h"

#include <initializer_list>

namespace features {

TMenuFeatures::TMenuFeatures(window::TMainWindow& window, TProgramParts parts)
    : Nameplate(&window, std::move(parts.Judge), parts.ReadsResistances),
      Protocol(&window, Nameplate.Keeper(), std::move(parts.Protocol), parts.OtherFile),
      Help(&window, std::move(parts.Help))
{
    for (window::IFeature* feature : std::initializer_list<window::IFeature*>{&Nameplate, &Protocol, &Help})
        window.AddFeature(*feature);
}

} // namespace features
