// What a field of the calculator window takes, said in words for the message
// about a setting it refused, and the check of where a setting's commas stand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What a field takes, in words, from what its editor takes (Takes, asked of
// every character of code page 437): "digits, a point, grouping commas, a
// minus sign (no +), E notation as in 1E-16 and the unit letters p, n, µ, m,
// k, M and W, as in 5mW". E notation is shown with a number of Limits, the
// limits text on the field's row. A field that takes no letters adds that
// its unit is not typed, naming Unit (what its value is shown with) or, for
// a plain number, the letters Given ends with where a word of Label begins
// with them ("MHz" of "144MHz" in "Frequency MHz"). Called for the message
// about every refused setting.
std::string FieldTakesText(const std::function<bool(uint8_t Character)>& Takes, const std::string& Limits,
                           const std::string& Unit, const std::string& Label, const std::string& Given);

// Whether every comma of Text stands at a thousands position of its number's
// integer part ("1,000", "-12,345.5"); false for one anywhere else ("1,5",
// "1.5,0", ",5", "1,0000"), which a reader would not take for grouping. The
// window drops every comma alike. Called after an entry with a comma was
// accepted, to warn when the value was read otherwise than it looks.
bool CommasGroupThousands(const std::string& Text);
