#pragma once
// What the identity answers mean to the connection: the model every served device reports, the device
// classes it accepts and the over-temperature state.
#include <cstdint>

namespace quorlen {

// QZKT of every device this program serves.
constexpr int kDeviceModel = 1408;
// GSTA while the device is too hot to be accepted.
constexpr int kOverTemperature = 256;

// The RDFN value's top byte is the device class; only the top byte is compared.
bool IsAcceptedDeviceType(std::int32_t rdfnValue);

} // namespace quorlen
