/*
 * Computes the nameplate's derived values and handles its vector group. Each tap's high voltage is
 * the rated one moved by tap 1's offset less one step per tap, and the declared ratio divides it
 * by the low voltage. ParseVectorGroup checks the letter form, that no delta has a neutral, the
 * clock's range, and its parity against both connection kinds. SetVectorGroup stores the trimmed
 * text and the parsed group only together, and VectorGroupText writes a group back with the low
 * side in lower case.
 */
#include "testobject/nameplate.h"

#include <QRegularExpression>

namespace testobject {

namespace {

std::optional<TConnectionKind> KindOf(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'Y':
        return TConnectionKind::Star;
    case 'D':
        return TConnectionKind::Delta;
    case 'Z':
        return TConnectionKind::Zigzag;
    default:
        return std::nullopt;
    }
}

// A delta or zigzag winding shifts its side by an odd multiple of 30°, a star by none: the sum
// of both sides decides whether the clock number can be odd or even.
int ShiftClass(TConnectionKind kind)
{
    // Only the parity of the two sides' sum is used, so zigzag and delta count alike.
    return kind == TConnectionKind::Star ? 0 : 1;
}

// A delta has no neutral point to bring out.
bool DeltaWithNeutral(const TConnection& c)
{
    return c.Kind == TConnectionKind::Delta && c.Neutral;
}

QString ConnectionText(const TConnection& c)
{
    const char* letter = c.Kind == TConnectionKind::Star ? "Y" : c.Kind == TConnectionKind::Delta ? "D" : "Z";
    return QLatin1String(letter) + (c.Neutral ? QStringLiteral("N") : QString());
}

} // namespace

std::optional<double> TapHighVoltage(const TNameplate& nameplate, int tap)
{
    if (!nameplate.HighVoltage || !nameplate.Tap1OffsetPercent || !nameplate.TapStepPercent)
        return std::nullopt;
    // Without TapCount, taps are checked against MaxTapCount.
    if (tap < 1 || tap > nameplate.TapCount.value_or(MaxTapCount))
        return std::nullopt;
    // With tap 1 at +5 % and steps of 2.5 %, tap 3 sits at 0 % and gets the rated voltage; tap 1
    // of 10000 V gets 10500 V.
    const double offset = *nameplate.Tap1OffsetPercent - *nameplate.TapStepPercent * (tap - 1);
    return *nameplate.HighVoltage * (1.0 + offset / 100.0);
}

std::optional<double> DeclaredRatio(const TNameplate& nameplate, int tap)
{
    const auto high = TapHighVoltage(nameplate, tap);
    if (!high || !nameplate.LowVoltage || *nameplate.LowVoltage <= 0)
        return std::nullopt;
    return *high / *nameplate.LowVoltage;
}

std::optional<TVectorGroup> ParseVectorGroup(const QString& text, QString& error)
{
    // Compiled once. The clock admits two digits, so 12..99 reach the range check below with their
    // own message.
    static const QRegularExpression form(QStringLiteral("^([YDZ])(N?)([YDZ])(N?)(\\d{1,2})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    const auto m = form.match(trimmed);
    const auto badForm = [&] {
        error = QStringLiteral(
                    "Неверная группа соединения обмоток «%1»: ожидается, например, Dyn11, Yyn0 или YNd11")
                    .arg(trimmed);
        return std::nullopt;
    };
    if (!m.hasMatch())
        return badForm();
    // The pattern admits only Y, D or Z in either case, and KindOf upper-cases, so both lookups
    // yield a kind.
    TVectorGroup group{{*KindOf(m.captured(1).at(0)), !m.captured(2).isEmpty()},
                       {*KindOf(m.captured(3).at(0)), !m.captured(4).isEmpty()},
                       m.captured(5).toInt()};
    if (DeltaWithNeutral(group.High) || DeltaWithNeutral(group.Low))
        return badForm();
    if (group.Clock > 11) {
        error = QStringLiteral("Номер группы соединения обмоток должен быть от 0 до 11, а не %1")
                    .arg(group.Clock);
        return std::nullopt;
    }
    // Dyn11 sums 1 + 0, odd, as its clock is. Dyn0 is refused, and the message names the parity
    // these schemes require.
    if ((ShiftClass(group.High.Kind) + ShiftClass(group.Low.Kind)) % 2 != group.Clock % 2) {
        error = QStringLiteral("Группа соединения обмоток «%1» невозможна: при таких схемах номер группы %2")
                    .arg(trimmed, group.Clock % 2 ? QStringLiteral("чётный") : QStringLiteral("нечётный"));
        return std::nullopt;
    }
    return group;
}

QString VectorGroupText(const TVectorGroup& group)
{
    return ConnectionText(group.High) + ConnectionText(group.Low).toLower() + QString::number(group.Clock);
}

bool SetVectorGroup(TNameplate& nameplate, const QString& text, QString& error)
{
    // A blank text clears the group and still succeeds.
    if (text.trimmed().isEmpty()) {
        nameplate.VectorGroupText.clear();
        nameplate.VectorGroup.reset();
        return true;
    }
    const auto group = ParseVectorGroup(text, error);
    // On failure the plate keeps its earlier text and group; only error is set.
    if (!group)
        return false;
    nameplate.VectorGroupText = text.trimmed();
    nameplate.VectorGroup = group;
    return true;
}

} // namespace testobject
