#pragma once

#include <QString>

#include <optional>

// Numbers in the edit boxes of the nameplate form.
namespace window {

// What a number box holds: nothing (the value is not known), a number, or text that is not one.
struct TNumberField
{
    bool Valid = true;
    std::optional<double> Value;
};

// A decimal comma reads as a point; blanks around the number are ignored.
TNumberField ReadNumberField(const QString& text);

// The shortest text that reads back as the value, to 12 significant digits; empty for no value.
QString NumberFieldText(const std::optional<double>& value);

} // namespace window
