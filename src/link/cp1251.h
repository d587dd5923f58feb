/*
 * DecodeCp1251 turns the instrument's name and version bytes into text.
 */
#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace iolink {

QString DecodeCp1251(std::span<const std::uint8_t> bytes);

} // namespace iolink
