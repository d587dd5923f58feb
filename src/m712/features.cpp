#include "features.h"

#include "texts.h"

#include "instruments/protocolparts.h"
#include "testobject/judgement.h"
#include "testset/judging.h"

namespace m712 {

namespace {

// The results judged against the nameplate, with the winding resistances of the meter's file the
// plate names.
features::nameplate::TJudge Judge(const testset::TResults& results)
{
    return [&results](const testobject::TNameplate& nameplate,
                      const std::optional<testobject::TResistanceGrid>& resistances) {
        return testobject::JudgeTestSet(nameplate, testset::TestSetValues(results), resistances);
    };
}

// The results with the test set as its last run identified it; the meter's data file of the same
// transformer, when the form took one in, adds its tests and corrects the load loss.
features::protocol::TProtocolBuilder Builder(const testset::TResults& results, const TLinkValues& link)
{
    return [&results, &link] {
        instruments::TInstrumentData own;
        own.TestSet = &results;
        own.TestSetName = link.Run.Device.DeviceName;
        own.TestSetNumber = link.Run.Device.DeviceNumber;
        return own;
    };
}

features::help::THelpFacts HelpFacts()
{
    return {text::Title,
            text::Version,
            QStringLiteral("испытательная установка M712"),
            QStringLiteral("M712R"),
            QStringLiteral("файлы данных (.d5)"),
            {QStringLiteral("F5 «<<», F6 «<», F7 «>», F8 «>>» — уровень источника вниз и вверх"),
             QStringLiteral("F9 — Старт, F10 — Стоп (результаты сохраняются), F11 — Отмена (прежние "
                            "результаты возвращаются)"),
             QStringLiteral("Назад (Back) — выход из программы с вопросом; сначала снимает фокус с поля "
                            "коэффициента")}};
}

} // namespace

features::TProgramParts FeatureParts(const testset::TResults& results, const TLinkValues& link)
{
    return {Judge(results),
            true,
            Builder(results, link),
            window::TDataFileKind::Meter,
            HelpFacts(),
            ::archive::TInstrumentKind::TestSet};
}

} // namespace m712
