// Text from outside (a key script, an option's value) as an error message may
// repeat it: safe to send to a terminal, and short.
#pragma once

#include <string>

// Text with every control character, escape sequence and byte that is not
// printable UTF-8 shown escaped (\n, \t, \e, \0, \xHH; a backslash as \\),
// cut after MaxCharacters characters with "..." and the full length in bytes.
// Used by the messages that repeat a key script, an option, a file's name or
// a --calc setting.
std::string Excerpt(const std::string& Text, size_t MaxCharacters = 40);

// The one character at Text[At], shown as Excerpt shows it. Used by the key
// script's message about a character no key types.
std::string ShownCharacter(const std::string& Text, size_t At);
