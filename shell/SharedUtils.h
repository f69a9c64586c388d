#pragma once
// Small helpers shared by many windows and stores.
#include <string>
#include <string_view>

namespace quorlen {

// The folder of the running executable without a trailing "/" (empty for a program in "/").
std::string GetModuleDirectory();

// The first n characters as a hexadecimal number, most significant first. Characters other than 0-9, a-f
// and A-F count as the digit 0; the result is 32 bits wide, so only the last eight of them matter.
// A text shorter than n is read as far as it goes.
int HexTextToInt(std::string_view text, int n);
int HexTextToInt(std::u16string_view text, int n);

// floor(x + 0.5): halves go upwards, also below zero (-2.5 gives -2). Values beyond the int range
// are clamped; NaN gives 0.
int RoundToInt(double x);

// Tells the operator that preview card `index` (from 0) failed to connect. Called from video workers;
// blocks until the box is closed.
void ShowRecordCardFailure(int index);

} // namespace quorlen
